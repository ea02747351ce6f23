#pragma once

// How much of a variable Xdebug sends in one answer (its features max_children, max_depth and
// max_data); the rest is fetched by page or as a whole value when the user asks. The values
// here are the program's defaults, which the user may change in the options.
struct TDbgpLimits {
  int maxChildren = 128;
  int maxDepth = 1;
  int maxData = 2048;
  friend bool operator==(const TDbgpLimits&, const TDbgpLimits&) = default;
};
