#!/usr/bin/perl
# regex-redux in Perl, the whole program: strip headers and line ends,
# count the nine variants (caseless), apply the five IUB substitutions in
# order, print the counts and the three lengths.   perl regexredux.pl FASTA
use strict;
use warnings;

open(my $in, '<:raw', $ARGV[0]) or die "$ARGV[0]: $!\n";
my $sequence = do { local $/; <$in> };
my $input_length = length $sequence;
$sequence =~ s/>.*\n|\n//g;
my $clean_length = length $sequence;

my @variants = qw(
  agggtaaa|tttaccct [cgt]gggtaaa|tttaccc[acg] a[act]ggtaaa|tttacc[agt]t
  ag[act]gtaaa|tttac[agt]ct agg[act]taaa|ttta[agt]cct aggg[acg]aaa|ttt[cgt]ccct
  agggt[cgt]aa|tt[acg]accct agggta[cgt]a|t[acg]taccct agggtaa[cgt]|[acg]ttaccct
);
for my $variant (@variants) {
  my $count = () = $sequence =~ /$variant/gi;
  print "$variant $count\n";
}

my @iub = (
  'tHa[Nt]' => '<4>', 'aND|caN|Ha[DS]|WaS' => '<3>', 'a[NSt]|BY' => '<2>',
  '<[^>]*>' => '|', '\|[^|][^|]*\|' => '-',
);
while (my ($pattern, $replacement) = splice(@iub, 0, 2)) {
  $sequence =~ s/$pattern/$replacement/g;
}
print "\n$input_length\n$clean_length\n", length($sequence), "\n";
