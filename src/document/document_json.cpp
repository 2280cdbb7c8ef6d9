// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/document_json.h"

#include "base/error.h"
#include "document/document_fields.h"

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pw {

namespace {

[[noreturn]] void refuse(const QString& key, const QString& expected) {
    throw ValueError(QStringLiteral("The JSON key \"%1\": expected %2.").arg(key, expected));
}

// Builds the new list apart from the document and assigns it only at the end, so a refusal partway
// through leaves doc.tracks as it was. The whole list is replaced and never merged with the
// entries already there.
void applyTracks(CoverDocument& doc, const QJsonValue& value) {
    if (!value.isArray()) {
        refuse(QStringLiteral("tracks"), QStringLiteral("an array of tracks"));
    }
    QList<TrackEntry> tracks;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString key = QStringLiteral("tracks[%1]").arg(i);
        if (!list[i].isObject()) {
            refuse(key, QStringLiteral("an object with \"title\", \"length\" and \"print\""));
        }
        const QJsonObject o = list[i].toObject();
        // These are the defaults for keys an entry leaves out: length "00:00" and print true. For
        // example, {"title": "A"} becomes {"A", "00:00", true}. The empty title lasts only until
        // the presence check after the loop.
        TrackEntry t{QString(), QStringLiteral("00:00"), true};
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString sub = key + QLatin1Char('.') + it.key();
            if (it.key() == QLatin1String("title") || it.key() == QLatin1String("length")) {
                if (!it.value().isString()) {
                    refuse(sub, QStringLiteral("a string"));
                }
                (it.key() == QLatin1String("title") ? t.title : t.length) = it.value().toString();
            } else if (it.key() == QLatin1String("print")) {
                if (!it.value().isBool()) {
                    refuse(sub, QStringLiteral("true or false"));
                }
                t.print = it.value().toBool();
            } else {
                // A key other than title, length or print is refused rather than ignored, so a
                // misspelt key is never silently dropped.
                throw ValueError(QStringLiteral("The JSON key \"%1\" is no track field (title, length, print).").arg(sub));
            }
        }
        // The loop only sees keys that are present, so a missing title must be caught here. For
        // example, {"length": "03:10"} is refused as "tracks[i].title". Only the type of length is
        // checked in this function, not its content.
        if (!o.contains(QStringLiteral("title"))) {
            refuse(key + QStringLiteral(".title"), QStringLiteral("a string"));
        }
        tracks << t;
    }
    doc.tracks = tracks;
}

// A null clears the side. Otherwise every key of the object is type-checked before any file is
// read, so a bad key never costs a read.
void applyPicture(CoverDocument& doc, Side side, const QString& key, const QJsonValue& value,
                  const PictureFileReader& readPicture) {
    if (value.isNull()) {
        doc.picture(side).clear();
        return;
    }
    if (!value.isObject()) {
        refuse(key, QStringLiteral("null or an object with \"path\""));
    }
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString sub = key + QLatin1Char('.') + it.key();
        if (it.key() == QLatin1String("path") || it.key() == QLatin1String("source")) {
            if (!it.value().isString() || it.value().toString().isEmpty()) {
                refuse(sub, QStringLiteral("a file name"));
            }
        } else if (it.key() == QLatin1String("width") || it.key() == QLatin1String("height")) {
            // Width and height are only checked for being JSON numbers; their values are not used
            // below.
            if (!it.value().isDouble()) {
                refuse(sub, QStringLiteral("a whole number"));
            }
        } else {
            throw ValueError(QStringLiteral("The JSON key \"%1\" is no picture field (path, source, width, height).").arg(sub));
        }
    }
    // A non-empty "path" wins over "source" when both are given.
    QString path = o.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) {
        const QString source = o.value(QStringLiteral("source")).toString();
        if (source.isEmpty()) {
            refuse(key, QStringLiteral("\"path\" naming a picture file"));
        }
        // This keeps a dump that is fed back unchanged from reading anything. The slot stays
        // exactly as it is when its source matches the side's current pictureSource.
        if (source == doc.picture(side).pictureSource) {
            return; // the side's own picture, as the dump described it
        }
        // These two source values are refused with a message that tells the user they name no
        // picture file.
        if (source == QLatin1String("x") || source == QLatin1String("//scan")) {
            refuse(key, QStringLiteral("\"path\" naming a picture file (\"%1\" names none)").arg(source));
        }
        path = source;
    }
    // Any std::exception from the reader becomes a ValueError prefixed with the key, so callers
    // only see ValueError from this function.
    try {
        doc.picture(side) = readPicture(path);
    } catch (const std::exception& e) {
        throw ValueError(QStringLiteral("The JSON key \"%1\": %2").arg(key, errorMessage(e)));
    }
}

// Sides that are not given keep their pictures. The given sides are handled in the object's
// iteration order, and a refusal on a later side aborts the whole call.
void applyPictures(CoverDocument& doc, const QJsonValue& value, const PictureFileReader& readPicture) {
    if (!value.isObject()) {
        refuse(QStringLiteral("pictures"),
               QStringLiteral("an object with \"front\", \"back\", \"inlay\" and \"disc\""));
    }
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // Matches the key against each side's sideName. A key that matches none is refused instead
        // of being skipped.
        const auto found = std::find_if(PictureSides.begin(), PictureSides.end(),
                                        [&](Side s) { return it.key() == QLatin1String(sideName(s)); });
        if (found == PictureSides.end()) {
            throw ValueError(
                QStringLiteral("The JSON key \"pictures.%1\" is no side (front, back, inlay, disc).").arg(it.key()));
        }
        applyPicture(doc, *found, QStringLiteral("pictures.") + it.key(), it.value(), readPicture);
    }
}

} // namespace

// A parse failure reports Qt's own error text and the byte offset where parsing stopped.
void applyDocumentJson(CoverDocument& doc, const QByteArray& json, const PictureFileReader& readPicture) {
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw ValueError(QStringLiteral("The JSON is not valid: %1 at byte %2.")
                             .arg(parseError.errorString())
                             .arg(parseError.offset));
    }
    if (!parsed.isObject()) {
        throw ValueError(QStringLiteral("The JSON is not valid: expected one object of document fields."));
    }
    // All changes go to this copy, which replaces doc only at the end, so any throw below leaves
    // doc untouched.
    CoverDocument edited = doc;
    const QJsonObject o = parsed.object();
    // Pictures are read last, so that a wrong value elsewhere is found before any file is read.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString& key = it.key();
        // fileName and dataVersion are accepted without effect. The pictures key is deferred until
        // after the loop.
        if (key == QLatin1String("fileName") || key == QLatin1String("dataVersion") ||
            key == QLatin1String("pictures")) {
            continue;
        }
        if (key == QLatin1String("saveType")) {
            const double d = it.value().toDouble();
            if (!it.value().isDouble() || (d != 1 && d != 2)) {
                refuse(key, QStringLiteral("1 (plain) or 2 (compressed)"));
            }
            edited.saveType = SaveType(int(d));
        } else if (key == QLatin1String("tracks")) {
            applyTracks(edited, it.value());
        } else {
            // Every remaining key, unknown ones included, is left to setDocumentFieldFromJson to
            // check and set.
            setDocumentFieldFromJson(edited, key, it.value());
        }
    }
    // Pictures are handled here, after the loop, whatever position the key has in the object.
    if (o.contains(QStringLiteral("pictures"))) {
        applyPictures(edited, o.value(QStringLiteral("pictures")), readPicture);
    }
    doc = std::move(edited);
}

} // namespace pw
