#pragma once

#include <QList>
#include <QString>

#include "running/process_runner.h"

// Records what a runner hands to its owner: the output pieces as a pane would append them,
// which of them claimed to be the first of the run, and the end notices.
struct TRunnerProbe {
  QString text;
  QList<bool> firsts;
  int done = 0;

  void Attach(TProcessRunner* runner) {
    QObject::connect(runner, &TProcessRunner::output, runner,
                     [this](const QString& piece, bool first) {
                       text += piece;
                       firsts.append(first);
                     });
    QObject::connect(runner, &TProcessRunner::done, runner, [this] { ++done; });
  }
};
