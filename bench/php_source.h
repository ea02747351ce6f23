#pragma once

#include <QByteArray>

// One block of PHP source that the document benchmarks repeat up to the size they need: a
// function and a call, with two non-ASCII letters, in UTF-8 or, with `windows1252`, in
// Windows-1252 (which makes the file ANSI).
inline QByteArray PhpSourceBlock(bool windows1252 = false) {
  const QByteArray letters = windows1252 ? QByteArray(
                                               "Gr\xFC\xDF"
                                               "e")
                                         : QByteArray(
                                               "Gr\xC3\xBC\xC3\x9F"
                                               "e");
  return "<?php\n"
         "function total_of(array $items, float $rate = 0.2): float {\n"
         "    $sum = 0; // the net sum\n"
         "    foreach ($items as $item) { $sum += $item['price'] * $item['qty']; }\n"
         "    return round($sum * (1 + $rate), 2);\n"
         "}\n"
         "echo \"" +
         letters +
         ": \", total_of([['price' => 9.5, 'qty' => 3]]), \"\\n\";\n"
         "?>\n";
}
