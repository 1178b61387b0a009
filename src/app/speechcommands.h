#pragma once

#include <QStringList>

// quarvelo --voices: the voices, one a line: name, title, and whether it is the default or
// cannot be loaded here.
int RunVoicesCommand(const QStringList& values);

// quarvelo --speak TEXT [--voice NAME] [--speed S] --wav OUT.wav: values are the text, the
// voice, the speed (both possibly empty) and the file. Writes 16 kHz mono 16-bit audio with
// the durable writer; needs neither a display nor a sound device.
int RunSpeakCommand(const QStringList& values);
