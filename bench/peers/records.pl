#!/usr/bin/perl
# The records job in Perl: count, print or print all but the lines that
# match.   perl records.pl MODE FILE   (MODE: count, print, invert)
use strict;
use warnings;

my ($mode, $path) = @ARGV;
open(my $file, '<:raw', $path) or die "$path: $!\n";
my $count = 0;
if ($mode eq 'count') {
  while (<$file>) { $count++ if /^#define\s+\w+_MAX\b/; }
  print "$count\n";
} elsif ($mode eq 'print') {
  while (<$file>) { print if /^#define\s+\w+_MAX\b/; }
} else {
  while (<$file>) { print unless /^#define\s+\w+_MAX\b/; }
}
