#pragma once

class Dialogs;
class Speech;
class Sound;
class WebOpener;

// The platform services the windows use; main() passes the real ones, tests fakes.
struct Services {
    Dialogs& dialogs;
    Speech& speech;
    Sound& sound;
    WebOpener& web;
};
