#!/usr/bin/perl
# Whole-text matching in Perl: the nine variant patterns of regex-redux,
# caseless, counted over the DNA sequence.   perl redux.pl SEQUENCE
use strict;
use warnings;

my @variants = qw(
  agggtaaa|tttaccct [cgt]gggtaaa|tttaccc[acg] a[act]ggtaaa|tttacc[agt]t
  ag[act]gtaaa|tttac[agt]ct agg[act]taaa|ttta[agt]cct aggg[acg]aaa|ttt[cgt]ccct
  agggt[cgt]aa|tt[acg]accct agggta[cgt]a|t[acg]taccct agggtaa[cgt]|[acg]ttaccct
);
open(my $in, '<:raw', $ARGV[0]) or die "$ARGV[0]: $!\n";
my $sequence = do { local $/; <$in> };
for my $variant (@variants) {
  my $count = 0;
  $count++ while $sequence =~ /$variant/gi;
  print "$variant $count\n";
}
