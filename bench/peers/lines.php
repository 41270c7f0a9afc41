<?php
// The per-line job in PHP: count the GET requests answered 200 and sum
// their byte counts.   php lines.php LOG
$pattern = '{^(\S+) \S+ \S+ \[[^\]]+\] "GET (\S+) HTTP/[0-9.]+" 200 (\d+)}';
$count = 0;
$bytes = 0;
$log = fopen($argv[1], 'rb') or exit(1);
while (($line = fgets($log)) !== false) {
    if (preg_match($pattern, $line, $m)) {
        $count++;
        $bytes += (int)$m[3];
    }
}
echo "$count $bytes\n";
