# The named-groups job in Perl: each line of an access log split into six
# named fields, tallies of status and method, the sum of sizes.
#   perl access_log.pl FILE
use strict;
use warnings;

my ($path) = @ARGV;
open(my $f, '<:raw', $path) or die "$path: $!";
my ($lines, $bytes) = (0, 0);
my (%status, %method);
while (my $line = <$f>) {
    next unless $line =~ /^(?<ip>\S+) \S+ \S+ \[(?<time>[^\]]+)\] "(?:(?<method>[A-Z]+) (?<path>\S+) [^"]*|-)" (?<status>\d{3}) (?<size>\d+|-)/;
    $lines++;
    $status{$+{status}}++;
    $method{$+{method}}++ if defined $+{method};
    $bytes += $+{size} if $+{size} ne '-';
}
print "lines $lines\n", "bytes $bytes\n";
print "method $_ $method{$_}\n" for sort keys %method;
print "status $_ $status{$_}\n" for sort keys %status;
