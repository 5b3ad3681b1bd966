#pragma once

#include <QCommandLineOption>

class QCommandLineParser;

namespace orvel::host {

// The Orvel executable's own options, beside the command line's verbs: the start that forwards a request
// and the host that runs read the same list.
struct OrvelOptions {
    QCommandLineOption screenshot;
    QCommandLineOption smoke;
    QCommandLineOption firstFrame;
    QCommandLineOption firstFrameThenStay;
    QCommandLineOption library;

    OrvelOptions();
    // Adds the description, help, these options and the verbs.
    void addTo(QCommandLineParser& parser) const;
};

} // namespace orvel::host
