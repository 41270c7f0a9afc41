<?php
// regex-redux in PHP, the whole program: strip headers and line ends,
// count the nine variants (caseless), apply the five IUB substitutions in
// order, print the counts and the three lengths.   php regexredux.php FASTA
$sequence = file_get_contents($argv[1]);
if ($sequence === false) exit(1);
$input_length = strlen($sequence);
$sequence = preg_replace('/>.*\n|\n/', '', $sequence);
$clean_length = strlen($sequence);

$variants = [
    'agggtaaa|tttaccct', '[cgt]gggtaaa|tttaccc[acg]', 'a[act]ggtaaa|tttacc[agt]t',
    'ag[act]gtaaa|tttac[agt]ct', 'agg[act]taaa|ttta[agt]cct', 'aggg[acg]aaa|ttt[cgt]ccct',
    'agggt[cgt]aa|tt[acg]accct', 'agggta[cgt]a|t[acg]taccct', 'agggtaa[cgt]|[acg]ttaccct',
];
foreach ($variants as $variant) {
    echo $variant, ' ', preg_match_all("/$variant/i", $sequence), "\n";
}

$iub = [
    '/tHa[Nt]/' => '<4>', '/aND|caN|Ha[DS]|WaS/' => '<3>', '/a[NSt]|BY/' => '<2>',
    '/<[^>]*>/' => '|', '/\\|[^|][^|]*\\|/' => '-',
];
foreach ($iub as $pattern => $replacement) {
    $sequence = preg_replace($pattern, $replacement, $sequence);
}
echo "\n", $input_length, "\n", $clean_length, "\n", strlen($sequence), "\n";
