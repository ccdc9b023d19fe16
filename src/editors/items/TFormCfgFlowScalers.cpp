// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgFlowScalers.h"

#include "editors/items/ItemGroup.h"
#include "editors/items/ItemPointerBox.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

using namespace Qt::Literals::StringLiterals;

// Builds two groups: the liquid and gas flow correction factors, and pointer boxes that pick
// external registers for the flow calculation's inputs. The pointers come from a table of name,
// label, help topic and hint, and are added in table order so the form rows follow it. Each box
// then gets its own help topic.
TFormCfgFlowScalers::TFormCfgFlowScalers(QWidget *parent) : ItemScreen(u"FormCfgFlowScalers"_s, u" Flow Scalers "_s, parent)
{
    ItemGroup *scalers = addGroup(u"Flow Scalers"_s, HelpTopics::kFlowScalers);
    // Both factors share one format, 0.1 to 100 with two decimals, which leaves 0 and negative
    // factors outside its range.
    const NumberFormat factor = NumberFormat::fixed(0.1, 100, 2);
    addNumber(scalers, u"FUDGE_FACT_Q"_s, u"Liquid flow"_s, QString(), factor,
              u"By what factor should the calculated liquid flow be corrected?"_s);
    addNumber(scalers, u"FUDGE_FACT_W"_s, u"Gas flow"_s, QString(), factor,
              u"By what factor should the calculated gas flow be corrected?"_s);

    // The inputs group uses the analog input 2 help topic, the same one as TFormCfgAI's second
    // group, while each box below gets its own topic.
    ItemGroup *inputs = addGroup(u"Flow Calculation External Inputs"_s, HelpTopics::kAnalogInput2);
    struct Input
    {
        // char16_t literals keep the table a plain constant array; QString::fromUtf16 turns each
        // entry into text when its box is added.
        const char16_t *name;
        const char16_t *label;
        int context;
        const char16_t *hint;
    };
    const Input list[] = {
        {u"FLW_ptr_Tpro", u"Temperature", HelpTopics::kFlowPointerTemperature,
         u"Which register should the flow calculation take the process temperature from (-1: its own sensor)?"},
        {u"FLW_ptr_P1vlv", u"Upstream pressure", HelpTopics::kFlowPointerUpstream,
         u"Which register should the flow calculation take the upstream pressure from (-1: its own sensor)?"},
        {u"FLW_ptr_P2vlv", u"Downstream pressure", HelpTopics::kFlowPointerDownstream,
         u"Which register should the flow calculation take the downstream pressure from (-1: its own sensor)?"},
        {u"FLW_ptr_gf", u"Specific gravity", HelpTopics::kFlowPointerSpecificGravity,
         u"Which register should the flow calculation take the specific gravity from (-1: the fluid's)?"},
        {u"FLW_ptr_M", u"Molecular weight", HelpTopics::kFlowPointerMolecularWeight,
         u"Which register should the flow calculation take the molecular weight from (-1: the fluid's)?"},
        {u"FLW_ptr_FFq", u"Liquid scaler", HelpTopics::kFlowPointerLiquidScaler,
         u"Which register should the flow calculation take the liquid flow scaler from (-1: the one above)?"},
        {u"FLW_ptr_FFw", u"Gas scaler", HelpTopics::kFlowPointerGasScaler,
         u"Which register should the flow calculation take the gas flow scaler from (-1: the one above)?"},
        {u"FLW_ptr_dPvlv", u"Pressure drop", HelpTopics::kFlowPointerPressureDrop,
         u"Which register should the flow calculation take the pressure drop from (-1: its own sensors)?"},
    };
    for (const Input &i : list) {
        ItemPointerBox *box = addPointer(inputs, QString::fromUtf16(i.name), QString::fromUtf16(i.label),
                                         QString::fromUtf16(i.hint));
        // Set after the box is made, replacing the inputs group's topic for that box alone.
        HelpContext::set(box, i.context);
    }
}
