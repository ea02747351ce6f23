#pragma once

#include <QString>

#include "project/run_settings.h"

// A run configuration as one line, so a test compares one string instead of six fields.
QString Dump(const TRunSettings& settings);
