// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/RtfText.h"

#include <QList>
#include <QStringDecoder>

namespace RtfText {

namespace {

struct Style
{
    bool bold = false;
    bool italic = false;
    int halfPoints = 24;
    bool skip = false;  ///< inside a destination that is not shown
    int unicodeSkip = 1; ///< characters that stand in for a \u character (\ucN)
    bool operator==(const Style &o) const
    {
        return bold == o.bold && italic == o.italic && halfPoints == o.halfPoints;
    }
};

struct Run
{
    Style style;
    QString text;
};

// Collects the runs of the current paragraph and the finished paragraphs.
class Builder
{
public:
    void addText(const Style &style, const QString &text)
    {
        if (text.isEmpty())
            return;
        if (!m_runs.isEmpty() && m_runs.last().style == style)
            m_runs.last().text += text;
        else
            m_runs.append({style, text});
    }
    void endParagraph()
    {
        m_paragraphs.append(m_runs);
        m_runs.clear();
    }
    void finish()
    {
        if (!m_runs.isEmpty())
            endParagraph();
    }

    QString html() const
    {
        QString out;
        for (const QList<Run> &p : m_paragraphs) {
            out += QStringLiteral("<p style=\"margin-top:0; margin-bottom:6px\">");
            if (p.isEmpty())
                out += QStringLiteral("&nbsp;");
            for (const Run &r : p) {
                QString text = r.text.toHtmlEscaped();
                text.replace(u'\n', QStringLiteral("<br/>"));
                text.replace(u'\t', QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
                out += QStringLiteral("<span style=\"font-size:%1pt;%2%3\">%4</span>")
                           .arg(r.style.halfPoints / 2.0)
                           .arg(r.style.bold ? QStringLiteral(" font-weight:bold;") : QString())
                           .arg(r.style.italic ? QStringLiteral(" font-style:italic;") : QString())
                           .arg(text);
            }
            out += QStringLiteral("</p>\n");
        }
        return out;
    }

    QString plain() const
    {
        QStringList lines;
        for (const QList<Run> &p : m_paragraphs) {
            QString line;
            for (const Run &r : p)
                line += r.text;
            lines << line;
        }
        return lines.join(u'\n');
    }

private:
    QList<Run> m_runs;
    QList<QList<Run>> m_paragraphs;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool parse(const QByteArray &rtf, Builder &b, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    qsizetype start = 0;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\r' || rtf[start] == '\n' || rtf[start] == '\t'))
        ++start;
    if (!rtf.mid(start, 5).startsWith("{\\rtf"))
        return fail(QStringLiteral("The document is not in rich-text format."));

    QStringDecoder cp1252("windows-1252");
    QList<Style> stack;
    Style cur;
    int pendingSkip = 0; // replacement characters still to drop after a \u character
    QString text;
    auto flush = [&]() {
        if (!cur.skip)
            b.addText(cur, text);
        text.clear();
    };
    auto put = [&](const QString &s) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        text += s;
    };

    qsizetype i = start;
    bool closed = false;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            flush();
            stack.append(cur);
            ++i;
            continue;
        }
        if (c == '}') {
            flush();
            if (stack.isEmpty())
                return fail(QStringLiteral("The document has an unmatched closing brace."));
            cur = stack.takeLast();
            ++i;
            if (stack.isEmpty()) {
                closed = true;
                break;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            put(cp1252(QByteArray(1, c)));
            ++i;
            continue;
        }
        // control symbol or word
        ++i;
        if (i >= rtf.size())
            break;
        const char s = rtf[i];
        if (!isLetter(s)) {
            ++i;
            switch (s) {
            case '\\': put(QStringLiteral("\\")); break;
            case '{': put(QStringLiteral("{")); break;
            case '}': put(QStringLiteral("}")); break;
            case '~': put(QString(QChar(0x00A0))); break;
            case '_': put(QString(QChar(0x2011))); break;
            case '-': break; // optional hyphen
            case '*':
                cur.skip = true;
                break;
            case '\'': {
                const QByteArray hex = rtf.mid(i, 2);
                bool ok = false;
                const int v = hex.toInt(&ok, 16);
                if (ok && hex.size() == 2) {
                    put(cp1252(QByteArray(1, static_cast<char>(v))));
                    i += 2;
                }
                break;
            }
            case '\r':
            case '\n':
                flush();
                if (!cur.skip)
                    b.endParagraph();
                break;
            default:
                break;
            }
            continue;
        }
        qsizetype w = i;
        while (w < rtf.size() && isLetter(rtf[w]))
            ++w;
        const QByteArray word = rtf.mid(i, w - i);
        bool hasParam = false;
        int param = 0;
        qsizetype p = w;
        if (p < rtf.size() && (rtf[p] == '-' || isDigit(rtf[p]))) {
            qsizetype q = p + 1;
            while (q < rtf.size() && isDigit(rtf[q]))
                ++q;
            param = rtf.mid(p, q - p).toInt(&hasParam);
            p = q;
        }
        if (p < rtf.size() && rtf[p] == ' ')
            ++p; // the delimiting space belongs to the control word
        i = p;

        if (word == "par") {
            flush();
            if (!cur.skip)
                b.endParagraph();
        } else if (word == "line") {
            put(QStringLiteral("\n"));
        } else if (word == "tab") {
            put(QStringLiteral("\t"));
        } else if (word == "bullet") {
            put(QString(QChar(0x2022)));
        } else if (word == "emdash") {
            put(QString(QChar(0x2014)));
        } else if (word == "endash") {
            put(QString(QChar(0x2013)));
        } else if (word == "lquote" || word == "rquote") {
            put(QString(QChar(word == "lquote" ? 0x2018 : 0x2019)));
        } else if (word == "ldblquote" || word == "rdblquote") {
            put(QString(QChar(word == "ldblquote" ? 0x201C : 0x201D)));
        } else if (word == "b" || word == "i" || word == "fs" || word == "plain" || word == "pard") {
            flush();
            if (word == "b")
                cur.bold = !hasParam || param != 0;
            else if (word == "i")
                cur.italic = !hasParam || param != 0;
            else if (word == "fs")
                cur.halfPoints = hasParam && param > 0 && param < 400 ? param : 24;
            else if (word == "plain") {
                cur.bold = cur.italic = false;
                cur.halfPoints = 24;
            }
        } else if (word == "uc") {
            cur.unicodeSkip = hasParam && param >= 0 ? param : 1;
        } else if (word == "u" && hasParam) {
            const int code = param < 0 ? param + 65536 : param;
            put(QString(QChar(static_cast<char16_t>(code))));
            pendingSkip = cur.unicodeSkip;
        } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info"
                   || word == "pict" || word == "header" || word == "footer" || word == "pntext"
                   || word == "listtable" || word == "listoverridetable") {
            flush();
            cur.skip = true;
        }
    }
    flush();
    if (!closed)
        return fail(QStringLiteral("The document ends before its closing brace."));
    for (; i < rtf.size(); ++i) {
        const char t = rtf[i];
        if (t != ' ' && t != '\r' && t != '\n' && t != '\t' && t != '\0')
            return fail(QStringLiteral("The document has text after its closing brace."));
    }
    b.finish();
    return true;
}

} // namespace

QString toHtml(const QByteArray &rtf, QString *error)
{
    Builder b;
    if (!parse(rtf, b, error))
        return {};
    return b.html();
}

QString toPlainText(const QByteArray &rtf, QString *error)
{
    Builder b;
    if (!parse(rtf, b, error))
        return {};
    return b.plain();
}

} // namespace RtfText
