<?php
// DBGp probe script (directory name contains a space)
$utf = "Grüße €";
$nul = "A\0B";
$arr = ['nested' => ['level2' => ['level3' => [1, 2, 3]]], 'utf' => $utf, "nul\0key" => 1, 'Grüße' => 'non-ascii-key'];
for ($i = 0; $i < 45; $i++) {
    $arr["k$i"] = [$i, $i * $i];
}
$obj = new Point(3, 4.5);
$sum = helper($obj, 2);
echo "sum=$sum utf=$utf\n";
fwrite(STDERR, "to stderr\n");
for ($tick = 0, $n = 0; $tick < 60; $tick++) {
    usleep(100000);
    $n++;
}
echo "done n=$n\n";

// The recordings step into, over and out of this function: its body is lines 21 to 23.
function helper(Point $p, int $k) {
    $product = $p->x * $k;
    $product += $p->y;
    return $product;
}

class Point {
    public static $count = 0;
    public $x;
    public $y;
    protected $prot = 'protected-val';
    private $secret = 'private-val';
    public $next = null;

    public function __construct($x, $y) {
        $this->x = $x;
        $this->y = $y;
        self::$count++;
    }
}
