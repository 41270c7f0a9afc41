<?php
// The records job in PHP with preg_grep, its function for this: the file's
// lines as an array, the matching ones (or with PREG_GREP_INVERT the
// others) selected in one call.   php records.php MODE FILE
$pattern = '/^#define\s+\w+_MAX\b/';
[$_, $mode, $path] = $argv;
$lines = file($path) or exit(1);
if ($mode === 'count') {
    echo count(preg_grep($pattern, $lines)), "\n";
} else {
    $flags = $mode === 'invert' ? PREG_GREP_INVERT : 0;
    echo implode('', preg_grep($pattern, $lines, $flags));
}
