#pragma once

#include <QByteArray>
#include <QString>

// The recordings of a vocabulary's words: a folder beside it ("lista.eng" -> "lista.suoni/"),
// one file per word, named after its English text so that sorting and editing other words
// never move it. A name that could not be a file name as it stands (a "/", a leading dot,
// characters outside letters, digits and a few signs) is made safe and given a short hash of
// the text, so that two words never share a file.
namespace Recordings {
QString FolderFor(const QString& vocabularyPath);
// "dog" + "mp3" -> "dog.mp3"; "a/b" + "ogg" -> "a_b-1f3a9c0e.ogg".
QString FileName(const QString& english, const QString& suffix);
// The word's recording (MP3, OGG or WAV), or empty when it has none.
QString Find(const QString& vocabularyPath, const QString& english);
// Writes a word's recording, replacing the one it had (of any kind). False with an Italian
// reason when it cannot be written.
bool Save(const QString& vocabularyPath, const QString& english, const QString& suffix,
          const QByteArray& bytes, QString& error);
} // namespace Recordings
