#pragma once

#include <QByteArray>
#include <QString>

// The exact texts of the DBGp commands the IDE sends, each for transaction id `id`. The zero
// byte that ends a command on the wire is added by the transport. File paths travel as
// percent-encoded file URIs, so they hold no blank or quote that Xdebug would split on.

QByteArray FeatureSetCommand(int id, const QString& feature, const QString& value);
QByteArray FeatureGetCommand(int id, const QString& feature);

// A line breakpoint; a temporary one (run to cursor) is removed by Xdebug after its first hit.
QByteArray BreakpointSetCommand(int id, const QString& path, int line, bool temporary = false);
QByteArray BreakpointRemoveCommand(int id, const QString& breakpointId);

// One page of the children of the variable `fullname` (as Xdebug named it). The name is sent
// quoted, so spaces, quotes and backslashes in array keys survive.
QByteArray PropertyGetCommand(int id, const QString& fullname, int page);

// "run", "step_into", "step_over", "step_out", "stop", "context_get" or "break".
QByteArray PlainCommand(const char* name, int id);
