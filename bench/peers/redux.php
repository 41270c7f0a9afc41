<?php
// Whole-text matching in PHP: the nine variant patterns of regex-redux,
// caseless, counted over the DNA sequence.   php redux.php SEQUENCE
$variants = [
    'agggtaaa|tttaccct', '[cgt]gggtaaa|tttaccc[acg]', 'a[act]ggtaaa|tttacc[agt]t',
    'ag[act]gtaaa|tttac[agt]ct', 'agg[act]taaa|ttta[agt]cct', 'aggg[acg]aaa|ttt[cgt]ccct',
    'agggt[cgt]aa|tt[acg]accct', 'agggta[cgt]a|t[acg]taccct', 'agggtaa[cgt]|[acg]ttaccct',
];
$sequence = file_get_contents($argv[1]);
if ($sequence === false) exit(1);
foreach ($variants as $variant) {
    echo $variant, ' ', preg_match_all("/$variant/i", $sequence), "\n";
}
