// SPDX-License-Identifier: GPL-2.0-or-later
// The operation monitor's arithmetic: what each kind of process variable ("MODE_PV_SRC") is
// measured with, the process meter's scale and the process slider's range from the full scale
// and low end, which sliders the command source and mode allow, and the process slider's
// rescaling when its resolution changes.
#pragma once

#include <QString>

class MonitorRules
{
public:
    /// Registers of one kind of process variable.
    struct ProcessKind
    {
        QString fullScale;    ///< full-scale register
        QString lowEnd;       ///< low-end register; empty: the range starts at 0
        QString unitRegister; ///< unit code register; empty: the unit text is in textUnit
        QString unitClass;    ///< unit class of the code ("FLOWQ", "PPRO", ...)
        bool userText = false;///< flows: the user's flow unit text "USR_FLW_STR" names a custom unit
        QString textUnit;     ///< text register holding the unit (the auxiliary input)
    };
    /// Kinds 1 to 7; false for any other value.
    static bool processKind(int pvSource, ProcessKind &kind);

    struct ProcessScale
    {
        double min = 0, max = 0, step = 0, smallStep = 0;
        int sliderMin = 0, sliderMax = 0;
    };
    /// Scale from `low` to `full` with ten major and twenty minor steps; the slider runs from
    /// low x resolution to full x resolution, each truncated to an integer.
    static ProcessScale processScale(double full, double low, int resolution);

    struct SliderEnabling
    {
        bool applies = false; ///< false: the sliders stay as they are
        bool position = false;
        bool process = false;
    };
    /// Command source 1 (digital): mode 0 none, mode 1 the position slider, mode 2 the process
    /// slider. Other sources (and other modes) leave the sliders alone.
    static SliderEnabling sliderEnabling(int commandSource, int mode);

    /// The process slider after a resolution change from `oldResolution` to `newResolution`:
    /// maximum = new x (old maximum / old) truncated, position = new x (old position div old).
    static void rescaleSlider(int oldResolution, int newResolution, int &maximum, int &position);

    /// A colour number of the settings files as 0xAARRGGBB: red in the low byte, green in the
    /// next, blue in the third; a number whose high byte is FF names a system colour by the
    /// index in its low byte, answered through `systemColor` (index 15 is the button face).
    static unsigned meterColor(int colorNumber, unsigned (*systemColor)(int index));
    /// The colour number of an 0xAARRGGBB colour.
    static int colorNumber(unsigned argb);

    /// Seconds as "d days hh:mm:ss" parts of the totaliser's time.
    struct Elapsed
    {
        qint64 days = 0;
        int hours = 0, minutes = 0, seconds = 0;
    };
    static Elapsed elapsed(double seconds);
};
