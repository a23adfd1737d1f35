#!/usr/bin/env perl
# The files of src/ include each other only downwards: no module (a .cpp and
# its .h, named alike) reaches itself again through the headers it includes,
# so that no two include each other's headers. A cycle fails with its path,
# as "number_text -> fixed_point_text -> number_text".
# Usage: check_source_layers.pl <source folder>
use strict;
use warnings;

my $root = shift // die "usage: $0 <source folder>\n";
chdir $root or die "cannot enter $root: $!\n";

# The modules each module includes, named by their paths from src/ without
# the extension.
my %includes;
for my $file (glob('src/*.cpp src/*.h src/platform/*.cpp src/platform/*.h')) {
    (my $module = $file) =~ s{^src/|\.(?:cpp|h)$}{}g;
    $includes{$module} //= {};
    open my $in, '<', $file or die "cannot read $file: $!\n";
    while (<$in>) {
        $includes{$module}{$1} = 1 if /^\s*#\s*include\s+"([^"]+)\.h"/ && $1 ne $module;
    }
}
die "no source files found under src/\n" unless %includes;

# Depth first: a module met again while its own includes are followed closes
# a cycle.
my (%state, @path, @cycles);
sub follow {
    my ($module) = @_;
    $state{$module} = 'open';
    push @path, $module;
    for my $included (sort keys %{ $includes{$module} // {} }) {
        my $seen = $state{$included} // '';
        if ($seen eq 'open') {
            my @cycle = @path;
            shift @cycle while $cycle[0] ne $included;
            push @cycles, join ' -> ', @cycle, $included;
        } elsif ($seen eq '') {
            follow($included);
        }
    }
    pop @path;
    $state{$module} = 'done';
}
follow($_) for sort keys %includes;

if (@cycles) {
    print STDERR "src/ includes back up: $_\n" for @cycles;
    exit 1;
}
printf "the %d modules of src/ include each other only downwards\n", scalar keys %includes;
