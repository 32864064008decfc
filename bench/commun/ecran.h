// The application of the screen benchmarks: offscreen unless a platform is named, with the
// program's theme, in French.
#pragma once

#include <QApplication>

namespace bench {

class ApplicationEcran : public QApplication {
public:
    ApplicationEcran(int& argc, char** argv);
};

}  // namespace bench
