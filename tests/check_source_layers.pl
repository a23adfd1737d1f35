#!/usr/bin/env perl
# The files of src/ include each other only downwards. src/ holds main.cpp and
# one folder a subject; the rules below say, for each folder, which folders it
# may include and which headers of platform/ (the layer where Linux and
# Windows differ) it may reach. The modules are found by walking src/: a
# module (a .cpp and its .h, named alike) in a folder no rule covers fails,
# as does an include that its folder's rule does not allow, and a cycle of
# includes, shown with its path ("number_text/number_text ->
# number_text/fixed_point_text -> number_text/number_text"). The console
# layer (platform/console.h, platform/console_device.h and console/) is
# reached only by console/, main and the console's own platform modules.
# Usage: check_source_layers.pl <source folder>
use strict;
use warnings;
use File::Find;

my $root = shift // die "usage: $0 <source folder>\n";
chdir $root or die "cannot enter $root: $!\n";

# The folders from the bottom up, each with the folders below it that it
# may include (its own is always allowed) and the headers of platform/ it
# may include. A new use of the platform layer is a line here, seen in
# review.
my %rules = (
    'text'        => { folders => [], platform => [] },
    'platform'    => { folders => [qw(text)], platform => ['*'] },
    'number_text' => { folders => [qw(text)], platform => [qw(decimal_digits)] },
    'exact'       => { folders => [qw(text number_text)], platform => [] },
    'doses'       => { folders => [qw(text number_text exact)], platform => [] },
    'sweep'       => { folders => [qw(text number_text doses)], platform => [qw(interruption line_end table_file)] },
    'reading'     => { folders => [qw(text number_text exact doses)], platform => [qw(record_files text_to_number)] },
    'answer'      => { folders => [qw(text number_text exact doses sweep reading)], platform => [qw(run_clock)] },
    'record'      => { folders => [qw(text number_text exact doses sweep reading answer)], platform => [qw(run_clock)] },
    'console'     => { folders => [qw(text number_text exact doses sweep reading answer record)],
                       platform => [qw(console data_file_lookup interruption record_files run_clock table_file)] },
    ''            => { folders => [qw(text number_text exact doses sweep reading answer record console)],
                       platform => [qw(console interruption)] },
);

# The console layer, and the modules that may reach it.
my %console_layer = map { $_ => 1 } qw(platform/console platform/console_device);
my %console_users = map { $_ => 1 }
    qw(main platform/console platform/console_posix platform/console_windows
       platform/interruption_posix platform/interruption_windows);

# The modules each module includes, named by their paths from src/ without
# the extension.
my %includes;
my @unruled;
find({ no_chdir => 1, wanted => sub {
    return unless m{\.(?:cpp|h)$};
    (my $module = $File::Find::name) =~ s{^src/|\.(?:cpp|h)$}{}g;
    $includes{$module} //= {};
    open my $in, '<', $File::Find::name or die "cannot read $File::Find::name: $!\n";
    while (<$in>) {
        $includes{$module}{$1} = 1 if /^\s*#\s*include\s+"([^"]+)\.h"/ && $1 ne $module;
    }
} }, 'src');
die "no source files found under src/\n" unless %includes;

sub folder_of {
    my ($module) = @_;
    return $module =~ m{^(.*)/[^/]+$} ? $1 : '';
}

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
    my $folder = folder_of($module);
    my $rule = $rules{$folder};
    if (!$rule || ($folder eq '' && $module ne 'main')) {
        push @problems, "$module is in src/$folder, which no rule of tests/check_source_layers.pl covers";
        next;
    }
    my $in_console = $folder eq 'console' || $console_users{$module};
    unless ($in_console) {
        push @problems, "$module is below the console layer, yet reaches $_"
            for sort grep { $console_layer{$_} || m{^console/} } reached($module);
    }
    my %folders = map { $_ => 1 } @{ $rule->{folders} }, $folder;
    my %platform = map { $_ => 1 } @{ $rule->{platform} };
    for my $included (sort keys %{ $includes{$module} }) {
        my $to = folder_of($included);
        if ($to eq 'platform') {
            (my $header = $included) =~ s{^platform/}{};
            push @problems, "$module includes $included, which tests/check_source_layers.pl does not name for src/$folder/"
                unless $platform{'*'} || $platform{$header} || $folder eq 'platform';
        } elsif (!$folders{$to}) {
            push @problems, "$module includes $included: src/$folder/ may include only "
                . join(', ', map { "$_/" } @{ $rule->{folders} });
        }
    }
}

if (@problems) {
    print STDERR "$_\n" for @problems;
    exit 1;
}
printf "the %d modules of src/ include each other only downwards, folder by folder, the core below the console\n",
    scalar keys %includes;
