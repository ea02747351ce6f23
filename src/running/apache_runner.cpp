/*
 * Only passes the command on; running it is left to TWebServerRunner.
 */
#include "running/apache_runner.h"

TApacheServerThread::TApacheServerThread(TProcessCommand command, QObject* parent)
    : TWebServerRunner(std::move(command), parent) {}
