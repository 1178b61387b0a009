#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The text of a field of an Anki note as the student reads it on the card: tags gone, entities
// read, line breaks (<br>, <div>, <p>, <li>) and runs of white space one space each. The sounds
// ("[sound:name]") and pictures are not text and are left out; so are the contents of <style>
// and <script> and HTML comments.
QString AnkiFieldText(QStringView html);

// A text as a field's HTML that AnkiFieldText reads back as the same text: "<", "&" and the
// like as entities, and "[" too, so that no text can pass for a sound.
QString AnkiFieldHtml(const QString& text);

// The names of the sounds a field plays, in their order ("[sound:dog.mp3]" -> "dog.mp3").
QStringList AnkiSoundNames(QStringView html);

// Whether a recording of this name is one the program can play (MP3, OGG or WAV).
bool IsPlayableRecording(const QString& name);
