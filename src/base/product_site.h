#pragma once

// The product web site: help, home, donation and update pages live below it.
inline constexpr char kProductSiteUrl[] = "https://www.talvenix.org/";
inline constexpr char kProductName[] = "Talvenix for PHP";
