#pragma once

#include <QStringList>

// --pdf KIND FILE.eng OUT.pdf [--lessons 1,3-5] [--direction from-english|to-english|mixed]:
// the print of that kind, as the window's "Esporta PDF…" makes it, for the lessons given (all
// when none are). Needs a QGuiApplication for its fonts, on any platform, offscreen too.
int RunPdfCommand(const QStringList& values);
