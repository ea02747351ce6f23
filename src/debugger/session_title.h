#pragma once

#include <QString>

struct TSessionInfo;

// How a debug session is named in the list of requests: "Request 2: index.php — at a break,
// line 12", "… — running", "… — ending".
QString SessionTitle(const TSessionInfo& session);
