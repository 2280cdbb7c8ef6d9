// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/document_fields.h"

#include "base/ansi_text.h"
#include "base/error.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <tuple>
#include <vector>

namespace pw {
namespace {

// The kind picks how a text value is parsed and which range a JSON value must meet.
enum class Kind { Text, Size, Flag, Color, Alignment, Direction, Style, Note, DiscOuter, DiscInner };

// `name` is both the text field name and the JSON key. `get` gives the member as JSON, and `set`
// writes a JSON value back without checking it.
struct Field {
    const char* name;
    Kind kind;
    std::function<QJsonValue(const CoverDocument&)> get;
    std::function<void(CoverDocument&, const QJsonValue&)> set;
};

// Stringises the member name as the key. `get` converts through `type`, so colours go out as
// qint64 numbers. `set` picks the fromJson specialisation for the member's declared type.
#define PW_FIELD(member, kind, type)                                                                         \
    Field {                                                                                                  \
#member, kind, [](const CoverDocument& d) { return QJsonValue(type(d.member)); },                   \
            [](CoverDocument& d, const QJsonValue& v) { d.member = fromJson<decltype(d.member)>(v); }        \
    }

// Only declared: a member type with no specialisation below leaves PW_FIELD's setter unresolved.
template <typename T> T fromJson(const QJsonValue& v);
template <> QString fromJson<QString>(const QJsonValue& v) {
    return v.toString();
}
template <> int fromJson<int>(const QJsonValue& v) {
    return int(v.toInteger());
}
template <> bool fromJson<bool>(const QJsonValue& v) {
    return v.toBool();
}
template <> WinColor fromJson<WinColor>(const QJsonValue& v) {
    return WinColor(v.toInteger());
}
template <> TextAlignment fromJson<TextAlignment>(const QJsonValue& v) {
    return TextAlignment(v.toInteger());
}

// The table's order is the key order of documentToJson and of documentFieldNames. The note is
// written out by hand because it is a list, not a single member cast.
const std::vector<Field>& fields() {
    static const std::vector<Field> table{
        PW_FIELD(titleText, Kind::Text, QString),
        PW_FIELD(titleSize, Kind::Size, int),
        PW_FIELD(titleBold, Kind::Flag, bool),
        PW_FIELD(titleAlignment, Kind::Alignment, int),
        PW_FIELD(titleColor, Kind::Color, qint64),
        PW_FIELD(titleFont, Kind::Text, QString),
        PW_FIELD(subtitleText, Kind::Text, QString),
        PW_FIELD(subtitleSize, Kind::Size, int),
        PW_FIELD(subtitleBold, Kind::Flag, bool),
        PW_FIELD(subtitleAlignment, Kind::Alignment, int),
        PW_FIELD(subtitleColor, Kind::Color, qint64),
        PW_FIELD(subtitleFont, Kind::Text, QString),
        PW_FIELD(frontData, Kind::Flag, bool),
        PW_FIELD(frontBorder, Kind::Flag, bool),
        PW_FIELD(frontColor, Kind::Color, qint64),
        PW_FIELD(backData, Kind::Flag, bool),
        PW_FIELD(backPrint, Kind::Flag, bool),
        PW_FIELD(backBorder, Kind::Flag, bool),
        PW_FIELD(backColor, Kind::Color, qint64),
        PW_FIELD(backFont, Kind::Text, QString),
        PW_FIELD(backBold, Kind::Flag, bool),
        PW_FIELD(spineDirection, Kind::Direction, int),
        Field{"note", Kind::Note,
              [](const CoverDocument& d) { return QJsonValue(QJsonArray::fromStringList(d.note)); },
              [](CoverDocument& d, const QJsonValue& v) {
                  // A value that is not an array leaves the note empty, and a non-string entry
                  // becomes an empty line.
                  d.note.clear();
                  for (const QJsonValue& line : v.toArray()) {
                      d.note << line.toString();
                  }
              }},
        PW_FIELD(backTrackList, Kind::Flag, bool),
        PW_FIELD(frontTrackList, Kind::Flag, bool),
        PW_FIELD(trackListStyle, Kind::Style, int),
        PW_FIELD(inlayPrint, Kind::Flag, bool),
        PW_FIELD(inlayBorder, Kind::Flag, bool),
        PW_FIELD(inlayColor, Kind::Color, qint64),
        PW_FIELD(discOuter, Kind::DiscOuter, int),
        PW_FIELD(discInner, Kind::DiscInner, int),
        PW_FIELD(discColor, Kind::Color, qint64),
        PW_FIELD(discData, Kind::Flag, bool),
        PW_FIELD(discPrint, Kind::Flag, bool),
    };
    return table;
}
#undef PW_FIELD

// Linear, case-sensitive search over the table; nullptr when no name matches.
const Field* findField(const QString& name) {
    for (const Field& f : fields()) {
        if (name == QLatin1String(f.name)) {
            return &f;
        }
    }
    return nullptr;
}

[[noreturn]] void badValue(const QString& name, const QString& value, const QString& expected) {
    throw ValueError(QStringLiteral("Invalid value \"%1\" for %2: expected %3.").arg(value, name, expected));
}

// Trims and parses base 10. For a size, " 42 " gives 42, while "9" or "4x" raise "a whole number
// from 10 to 100".
qint64 parseWhole(const QString& name, const QString& value, qint64 lo, qint64 hi) {
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok, 10);
    if (!ok || n < lo || n > hi) {
        badValue(name, value, QStringLiteral("a whole number from %1 to %2").arg(lo).arg(hi));
    }
    return n;
}

QJsonValue parseValue(const Field& f, const QString& name, const QString& value) {
    switch (f.kind) {
    case Kind::Text:
        return value;
    case Kind::Size:
        return parseWhole(name, value, 10, 100);
    case Kind::Alignment:
        return parseWhole(name, value, 0, 2);
    case Kind::Direction:
        return parseWhole(name, value, 1, 4);
    case Kind::Style:
        return parseWhole(name, value, 1, 2);
    case Kind::DiscOuter:
        return parseWhole(name, value, DiscOuterMin, DiscOuterMax);
    case Kind::DiscInner:
        return parseWhole(name, value, DiscInnerMin, DiscInnerMax);
    // Case-insensitive, so "TRUE" and "False" are accepted as well.
    case Kind::Flag: {
        const QString v = value.trimmed().toLower();
        if (v == QLatin1String("1") || v == QLatin1String("true")) {
            return true;
        }
        if (v == QLatin1String("0") || v == QLatin1String("false")) {
            return false;
        }
        // badValue never returns, so control does not fall into the colour case.
        badValue(name, value, QStringLiteral("0, 1, true or false"));
    }
    case Kind::Color: {
        // Only "#RRGGBB" with six hex digits or plain decimal digits: no sign, blank or "0x" slips in.
        static const QRegularExpression hexForm(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        static const QRegularExpression decimalForm(QStringLiteral("^[0-9]+$"));
        // The text is RGB but the stored colour is 0x00BBGGRR, so red and blue swap. "#102030"
        // gives rgb 0x102030 and is stored as 0x302010.
        if (hexForm.match(value).hasMatch()) {
            const uint rgb = value.mid(1).toUInt(nullptr, 16);
            const WinColor c = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
            return qint64(c);
        }
        if (!decimalForm.match(value).hasMatch()) {
            throw MalformedValueError(QStringLiteral("Invalid value \"%1\" for %2: expected #RRGGBB or a "
                                                     "decimal colour value.")
                                          .arg(value, name));
        }
        bool ok = false;
        const qint64 n = value.toLongLong(&ok, 10);
        // The regex already refused signs, so only overflow or a value above 16777215 can fail
        // here.
        if (!ok || n > 0xFFFFFF) {
            badValue(name, value, QStringLiteral("#RRGGBB or a decimal colour value from 0 to 16777215"));
        }
        return n;
    }
    // A typed backslash-n becomes a line break. "a\nb" gives ["a","b"], and an empty value gives
    // an empty note rather than one empty line.
    case Kind::Note: {
        QString text = value;
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        return QJsonArray::fromStringList(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
    }
    }
    // Only reached if a kind is added to the enum without a case above.
    return {};
}

// The number 5 serialises as "[5]", which trims to "5"; strings keep their quotes and escaping.
QByteArray json(const QJsonValue& v) {
    // QJsonDocument only serialises arrays and objects: wrap the value and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

QStringList documentFieldNames() {
    QStringList names;
    for (const Field& f : fields()) {
        names << QLatin1String(f.name);
    }
    return names;
}

bool isDocumentField(const QString& name) {
    return findField(name) != nullptr;
}

// Text values are parsed and range-checked into JSON first, then go through the same setter as
// JSON input.
void setDocumentField(CoverDocument& doc, const QString& name, const QString& value) {
    const Field* f = findField(name);
    if (!f) {
        throw ValueError(QStringLiteral("Unknown field \"%1\".").arg(name));
    }
    f->set(doc, parseValue(*f, name, value));
}

void setDocumentFieldFromJson(CoverDocument& doc, const QString& name, const QJsonValue& value) {
    const Field* f = findField(name);
    if (!f) {
        throw ValueError(QStringLiteral("The JSON key \"%1\" is no document field.").arg(name));
    }
    const QJsonValue own = f->get(doc);
    // A value equal to the document's own passes unchecked. That way a stored value outside the
    // usual range can go out through documentToJson and come back in. Numbers are compared as
    // doubles, so 12 and 12.0 count as the same.
    const bool same = own.isDouble() && value.isDouble() ? own.toDouble() == value.toDouble() : own == value;
    auto refuse = [&](const QString& expected) {
        const QByteArray shown = json(value);
        throw ValueError(QStringLiteral("The JSON key \"%1\" holds %2: expected %3.")
                             .arg(name, QString::fromUtf8(shown), expected));
    };
    // Refuses a non-number, a fraction such as 12.5, or anything outside lo–hi. Every refusal
    // throws, so the setter below only runs on accepted values.
    auto whole = [&](qint64 lo, qint64 hi) {
        const double d = value.toDouble();
        if (!value.isDouble() || d != std::floor(d) || d < double(lo) || d > double(hi)) {
            refuse(QStringLiteral("a whole number from %1 to %2").arg(lo).arg(hi));
        }
    };
    if (!same) {
        switch (f->kind) {
        case Kind::Text:
            if (!value.isString()) {
                refuse(QStringLiteral("a string"));
            }
            break;
        case Kind::Size:
            whole(10, 100);
            break;
        case Kind::Alignment:
            whole(0, 2);
            break;
        case Kind::Direction:
            whole(1, 4);
            break;
        case Kind::Style:
            whole(1, 2);
            break;
        case Kind::DiscOuter:
            whole(DiscOuterMin, DiscOuterMax);
            break;
        case Kind::DiscInner:
            whole(DiscInnerMin, DiscInnerMax);
            break;
        case Kind::Color:
            whole(0, 0xFFFFFF);
            break;
        case Kind::Flag:
            if (!value.isBool()) {
                refuse(QStringLiteral("true or false"));
            }
            break;
        case Kind::Note: {
            const QJsonArray lines = value.toArray();
            if (!value.isArray() ||
                !std::all_of(lines.begin(), lines.end(), [](const QJsonValue& l) { return l.isString(); })) {
                refuse(QStringLiteral("an array of strings, one a line"));
            }
            break;
        }
        }
    }
    f->set(doc, value);
}

// Built by hand so the keys stay in this order: fileName, saveType, dataVersion, the table's
// fields, tracks and pictures. A QJsonObject would sort them by name.
QByteArray documentToJson(const CoverDocument& doc) {
    QByteArray out = "{";
    auto add = [&out](const char* key, const QJsonValue& v) {
        if (out.size() > 1) {
            out += ", ";
        }
        out += '"';
        out += key;
        out += "\": ";
        out += json(v);
    };
    add("fileName", doc.fileName);
    add("saveType", int(doc.saveType));
    // An empty version string is written as null.
    add("dataVersion",
        doc.dataVersion.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(doc.dataVersion));
    for (const Field& f : fields()) {
        add(f.name, f.get(doc));
    }
    QJsonArray tracks;
    for (const TrackEntry& t : doc.tracks) {
        tracks.append(QJsonObject{{QStringLiteral("title"), t.title},
                                  {QStringLiteral("length"), t.length},
                                  {QStringLiteral("print"), t.print}});
    }
    add("tracks", tracks);
    QByteArray pics = "{";
    // One key per side, named by sideName. A missing picture is null; otherwise the entry holds
    // its source text and pixel size.
    for (Side side : PictureSides) {
        const PictureSlot& slot = doc.picture(side);
        if (pics.size() > 1) {
            pics += ", ";
        }
        pics += QByteArray("\"") + sideName(side) + "\": ";
        if (!slot.present()) {
            pics += "null";
        } else {
            pics += json(QJsonObject{{QStringLiteral("source"), slot.pictureSource},
                                     {QStringLiteral("width"), slot.pictureSize().width()},
                                     {QStringLiteral("height"), slot.pictureSize().height()}});
        }
    }
    pics += "}";
    out += ", \"pictures\": " + pics + "}\n";
    return out;
}

} // namespace pw

namespace pw {

// Each entry pairs a text with its byte limit in a record. The note and the track list are joined
// with line breaks and checked as one text each, for characters only.
QList<LossyField> lossyTextFields(const CoverDocument& doc) {
    // The fixed places of the cover file's records, in bytes of the code page; 0 for no limit.
    const std::tuple<const char*, QString, int> texts[] = {
        {"titleText", doc.titleText, 255},
        {"titleFont", doc.titleFont, 100},
        {"subtitleText", doc.subtitleText, 255},
        {"subtitleFont", doc.subtitleFont, 100},
        {"backFont", doc.backFont, 100},
        {"note", doc.note.join(QLatin1Char('\n')), 0},
        {"tracks", doc.trackTexts().join(QLatin1Char('\n')), 0},
    };
    QList<LossyField> lossy;
    for (const auto& [name, text, capacity] : texts) {
        LossyField f{QString::fromLatin1(name), unrepresentableCharacters(text)};
        if (capacity > 0) {
            // The length is measured in code-page bytes, and keptCharacters counts the characters
            // that survive the cut. A title of 300 one-byte characters is 300 > 255 bytes, so 255
            // are kept.
            const QByteArray stored = toAnsi(text);
            if (stored.size() > capacity) {
                f.keptCharacters = int(fromAnsi(stored.left(capacity)).size());
            }
        }
        // Only texts that lose characters, or get cut, are reported.
        if (!f.characters.isEmpty() || f.keptCharacters >= 0) {
            lossy.append(f);
        }
    }
    return lossy;
}

} // namespace pw
