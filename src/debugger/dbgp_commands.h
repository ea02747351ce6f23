#pragma once

#include <QByteArray>
#include <QString>

struct TBreakPoint;

// The exact texts of the DBGp commands the IDE sends, each for transaction id `id`. The zero
// byte that ends a command on the wire is added by the transport. File paths travel as
// percent-encoded file URIs, so they hold no blank or quote that Xdebug would split on.

QByteArray FeatureSetCommand(int id, const QString& feature, const QString& value);
QByteArray FeatureGetCommand(int id, const QString& feature);

// A line breakpoint; a temporary one (run to cursor) is removed by Xdebug after its first hit.
QByteArray BreakpointSetCommand(int id, const QString& path, int line, bool temporary = false);
// A breakpoint of any kind with its settings; `serverPath` is a line breakpoint's file as PHP
// names it. A condition travels base64-encoded; names are quoted.
QByteArray BreakpointSetCommand(int id, const TBreakPoint& breakpoint, const QString& serverPath);
QByteArray BreakpointRemoveCommand(int id, const QString& breakpointId);

// Variables are named as Xdebug named them (or as a user wrote an access path) and sent quoted,
// so spaces, quotes and backslashes in array keys survive. `depth` is the stack frame (0 is the
// top); `context` -1 leaves the context to Xdebug (Locals, where superglobals resolve too).

// One page of the children of the variable `fullname`.
QByteArray PropertyGetCommand(int id, const QString& fullname, int page, int depth = 0,
                              int context = -1);
// The whole value of the variable, not cut at max_data.
QByteArray PropertyValueCommand(int id, const QString& fullname, int depth, int context);
// Sets the variable to the value of the PHP expression `value` (no -t: Xdebug evaluates it).
QByteArray PropertySetCommand(int id, const QString& fullname, int depth, int context,
                              const QString& value);
QByteArray ContextGetCommand(int id, int context, int depth);
// Runs `code` in the top frame; it travels base64-encoded, so any byte survives.
QByteArray EvalCommand(int id, const QString& code);
// PHP code that returns the parser's message for `expression` as Xdebug would run it (it puts
// "return" in front), or null when it parses: token_get_all parses without running anything.
QString ParseCheckCode(const QString& expression);
// `mode` 1 copies the script's output to the IDE as well, 0 stops copying.
QByteArray StdoutCommand(int id, int mode);

// The whole source of the file at `path` as PHP names it (on its own machine).
QByteArray SourceCommand(int id, const QString& path);

// "run", "step_into", "step_over", "step_out", "stop", "detach", "stack_get", "context_names",
// "breakpoint_list" or "break".
QByteArray PlainCommand(const char* name, int id);
