#include "project/project_schema.h"

#include <array>

namespace {

// Existing project files were made by exactly these statements; column names (spelling
// included) and declared types must stay as they are for those files to keep working. A new
// version only adds steps, so a file of an older one is brought up to date in place.
constexpr std::array kSteps{
    TProjectSchemaStep{1, "create table dbver (vernum integer)"},
    TProjectSchemaStep{1, "insert into dbver (vernum) values (1)"},
    TProjectSchemaStep{1, "create table tblprojectinfo (information text)"},
    TProjectSchemaStep{1,
                       "create table tblrunas (id integer PRIMARY KEY autoincrement, "
                       "filename text, openmode integer, servertype integer, urlserver text, "
                       "urlfile text, remeber integer)"},
    TProjectSchemaStep{1,
                       "create table tblfiles (id integer PRIMARY KEY autoincrement, "
                       "filename text, lastmodify datetime, scanded integer)"},
    TProjectSchemaStep{1,
                       "create table tblfilefunctions (id integer PRIMARY KEY autoincrement, "
                       "fileid integer, function text(50), params text(150), file text(100))"},
    // The debugger's watch expressions, in the user's order (`position` from 0).
    TProjectSchemaStep{2,
                       "create table tblwatches (id integer PRIMARY KEY autoincrement, "
                       "position integer, expression text)"},
    TProjectSchemaStep{2, "update dbver set vernum = 2"},
    // The debugger's path mappings (a folder as PHP sees it, the same folder here), in the
    // user's order (`position` from 0).
    TProjectSchemaStep{3,
                       "create table tblpathmappings (id integer PRIMARY KEY autoincrement, "
                       "position integer, serverpath text, localpath text)"},
    TProjectSchemaStep{3, "update dbver set vernum = 3"},
    // The debugger's breakpoints, in the user's order (`position` from 0): `kind` is "line",
    // "call", "return" or "exception"; a line breakpoint has `filename` and `line`, the others
    // `name`.
    TProjectSchemaStep{4,
                       "create table tblbreakpoints (id integer PRIMARY KEY autoincrement, "
                       "position integer, kind text, filename text, line integer, name text, "
                       "enabled integer, condition text, hitvalue integer, hitcondition text, "
                       "logmessage text)"},
    TProjectSchemaStep{4, "update dbver set vernum = 4"},
};

constexpr std::array<const char*, 8> kTables{"dbver",           "tblprojectinfo",   "tblrunas",
                                             "tblfiles",        "tblfilefunctions", "tblwatches",
                                             "tblpathmappings", "tblbreakpoints"};

}  // namespace

std::span<const TProjectSchemaStep> ProjectSchemaSteps() { return kSteps; }

std::span<const char* const> ProjectTableNames() { return kTables; }
