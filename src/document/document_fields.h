// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"
#include "document/cover_document.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw {

// The document's editable fields by name, for the command line's --set and --dump.
QStringList documentFieldNames();
bool isDocumentField(const QString& name);

// A value whose form is wrong for its field (not merely out of range), such as a colour "#0x12AB".
class MalformedValueError : public ValueError {
public:
    using ValueError::ValueError;
};

// Sets one field from its command-line text. Throws ValueError for a value out of range or of the
// wrong kind, naming the field (MalformedValueError when its form is wrong); the document is then
// unchanged.
void setDocumentField(CoverDocument& doc, const QString& name, const QString& value);

// Sets one field from its value in the JSON dump's form (a string, a whole number, a boolean, an array
// of lines for `note`). Throws ValueError naming the key for a value of the wrong type or out of range;
// a value equal to the field's own is always taken (a loaded file may hold one --set refuses).
void setDocumentFieldFromJson(CoverDocument& doc, const QString& name, const QJsonValue& value);

// The whole document as one JSON object (UTF-8, keys in the document's order, one trailing newline).
QByteArray documentToJson(const CoverDocument& doc);

} // namespace pw

namespace pw {

// A text field the cover file cannot keep as it is: characters its code page cannot store (they are
// saved as '?'), or more than the file's place for it holds (the rest is cut).
struct LossyField {
    QString field;      // the document field's name ("titleText", "note", "tracks", ...)
    QString characters; // each lost character once; empty when all can be stored
    int keptCharacters = -1; // for a field longer than the file holds, how many characters are kept
};
QList<LossyField> lossyTextFields(const CoverDocument& doc);

} // namespace pw
