<?php
function inner($x) {
  $y = $x * 2;
  return [$y, "r"];
}
function middle($m) {
  $r = inner($m + 1);
  return $r;
}
$a = 1;
$s = str_repeat("x", 3000);
$res = middle(5);
echo "a=$a\n";
echo "done\n";
