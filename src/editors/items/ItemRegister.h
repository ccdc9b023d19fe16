// SPDX-License-Identifier: GPL-2.0-or-later
// One register an item screen edits: the register object of its kind (integer, word, float or
// text, as the register's data type code says), created by name with poll mode 2 and no
// owner, and the moves of its value between a configuration table and the object.
//
// The kind comes from the definition register objects use (the live configuration while a
// device is identified, else the configuration in memory); a register neither holds gets the
// kind the screen declared, shows 0 (or empty text) and every read or write of it fails.
#pragma once

#include <QString>

#include <memory>

class TqnDeviceDef;
class TqnRegister;

class ItemRegister
{
public:
    enum class Kind { Integer, Word, Single, Text };

    ItemRegister(const QString &name, Kind fallback);
    ~ItemRegister();
    ItemRegister(const ItemRegister &) = delete;
    ItemRegister &operator=(const ItemRegister &) = delete;

    const QString &name() const { return m_name; }
    Kind kind() const { return m_kind; }
    bool isNumber() const { return m_kind != Kind::Text; }
    TqnRegister *object() const { return m_object.get(); }

    /// The value of a numeric register (0 for a text register).
    double number() const;
    /// The value of a text register; the table form of a number.
    QString text() const;
    /// Sets the value (SetValue): an integer register takes the value rounded, a word the value
    /// rounded and kept within 0 ... 65535; a text register the number's table form.
    void setNumber(double value);
    void setText(const QString &text);
    /// The value as a configuration table holds it ("." and, for floats, the shortest text of
    /// the single-precision value).
    QString valueText() const;

    /// Takes the value text of this register's name from `table`: integer and word registers
    /// read it as a whole number, floats as a number, 0 when unreadable; text as it is. A table
    /// without the register (or none) gives 0 or empty text.
    void loadFrom(const TqnDeviceDef *table);
    /// Sets the value text into `table` by name, unless the table's text already holds the
    /// same value (ConfigValueText::sameValue). Answers whether the table changed (false when
    /// the table lacks the register).
    bool storeTo(TqnDeviceDef *table) const;

    /// Reads or writes the device through the register object; the port's answer.
    bool read();
    bool write();

private:
    QString m_name;
    Kind m_kind;
    std::unique_ptr<TqnRegister> m_object;
};
