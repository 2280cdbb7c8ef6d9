#pragma once

#include "document/cover_document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pw {

// The document's editable fields by name, for the command line's --set and --dump.
QStringList documentFieldNames();
bool isDocumentField(const QString& name);

// Sets one field from its command-line text. Throws ValueError for a value out of range or of the
// wrong kind, naming the field; the document is then unchanged.
void setDocumentField(CoverDocument& doc, const QString& name, const QString& value);

// The whole document as one JSON object (UTF-8, keys in the document's order, one trailing newline).
QByteArray documentToJson(const CoverDocument& doc);

} // namespace pw
