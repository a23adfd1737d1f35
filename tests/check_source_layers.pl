#!/usr/bin/env perl
# The files of src/ include each other only downwards: no module (a .cpp and
# its .h, named alike) reaches itself again through the headers it includes,
# so that no two include each other's headers. A cycle fails with its path,
# as "number_text -> fixed_point_text -> number_text". The core reaches no
# header of the console layer, and each module outside src/platform/
# includes only the platform headers named for it below.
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

# The libraries: the core (the arithmetic, the answer, the warnings, the
# reading of in.txt and kolonka.txt, the record) is below the console layer
# and never reaches it; the console layer is platform/console.h and what only
# the console uses. Only the modules of the console library and main may
# include them.
my %console_layer = map { $_ => 1 } qw(platform/console platform/console_device sweep_progress);
my %console_library = map { $_ => 1 }
    qw(main sweep_progress platform/console platform/console_posix platform/console_windows
       platform/interruption_posix platform/interruption_windows);

# Each module outside src/platform/ and the platform headers it may include:
# a new use of the platform layer is a line here, seen in review.
my %platform_headers_of = (
    correction_sweep => [qw(platform/interruption platform/line_end platform/table_file)],
    exact_number_text => [qw(platform/decimal_digits)],
    fixed_point_text => [qw(platform/decimal_digits)],
    refuel_data => [qw(platform/text_to_number)],
    run_record => [qw(platform/run_clock)],
    sweep_progress => [qw(platform/console)],
    main => [qw(platform/console platform/data_file_lookup platform/interruption platform/record_files
                platform/run_clock platform/table_file)],
);

# Everything a module reaches through its headers.
sub reached {
    my ($module) = @_;
    my %seen;
    my @todo = keys %{ $includes{$module} // {} };
    while (defined(my $next = shift @todo)) {
        next if $seen{$next}++;
        push @todo, keys %{ $includes{$next} // {} };
    }
    return keys %seen;
}

my @problems = map { "src/ includes back up: $_" } @cycles;
for my $module (sort keys %includes) {
    unless ($console_library{$module}) {
        push @problems, "$module is below the console layer, yet reaches $_"
            for sort grep { $console_layer{$_} } reached($module);
    }
    next if $module =~ m{^platform/};
    my %allowed = map { $_ => 1 } @{ $platform_headers_of{$module} // [] };
    push @problems, "$module includes $_, which tests/check_source_layers.pl does not name for it"
        for sort grep { m{^platform/} && !$allowed{$_} } keys %{ $includes{$module} };
}

if (@problems) {
    print STDERR "$_\n" for @problems;
    exit 1;
}
printf "the %d modules of src/ include each other only downwards, the core below the console\n",
    scalar keys %includes;
