#!/usr/bin/perl
# The per-line job in Perl: count the GET requests answered 200 and sum
# their byte counts.   perl lines.pl LOG
use strict;
use warnings;

my ($count, $bytes) = (0, 0);
open(my $log, '<:raw', $ARGV[0]) or die "$ARGV[0]: $!\n";
while (my $line = <$log>) {
  if ($line =~ m{^(\S+) \S+ \S+ \[[^\]]+\] "GET (\S+) HTTP/[0-9.]+" 200 (\d+)}) {
    $count++;
    $bytes += $3;
  }
}
print "$count $bytes\n";
