#pragma once

#include <QString>

// Captions that a command shows while its panel is closed, and that the panel's own code reads
// back as its state; one place, so that the menu built with them and the panel testing them
// always agree.
namespace Captions {
inline const QString kReadingOpen = QStringLiteral("Mostra per lettura");
inline const QString kListeningOpen = QStringLiteral("Mostra per l'ascolto");
inline const QString kEditorOpen = QStringLiteral("Aggiorna vocaboli");
inline const QString kHistoryOpen = QStringLiteral("Storia delle prove");
inline const QString kAllTitle = QStringLiteral("Lista vocaboli - Tutte le lezioni");
} // namespace Captions
