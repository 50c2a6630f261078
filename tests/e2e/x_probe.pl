#!/usr/bin/perl
# What xprop and xdotool cannot ask the X server, for e2e_lib.bash:
#   x_probe.pl owner SELECTION      prints the window that owns the selection,
#                                    nothing while none does
#   x_probe.pl ping WINDOW SECONDS  returns once the program of WINDOW has
#                                    handled the input sent to it before, or
#                                    the window is gone; exits 1 after SECONDS
#   x_probe.pl watch WINDOW         prints, one line each as they come, the
#                                    requests for WINDOW that clients send to
#                                    the root ("active SOURCE TIME", "desktop
#                                    N SOURCE") and each change of its
#                                    WM_HINTS with the urgency read after it
#                                    ("hints 1", "hints 0"); runs until killed
use strict;
use warnings;
use IO::Select;
use X11::Protocol;

my $x = X11::Protocol->new;
my $command = shift // '';

if ($command eq 'owner') {
  my $owner = $x->GetSelectionOwner($x->atom(shift));
  print "$owner\n" if $owner && $owner ne 'None';
  exit 0;
}

if ($command eq 'watch') {
  my $window = shift;
  $window = oct($window) if $window =~ /^0/;
  $| = 1;
  my ($active, $desktop, $hints) = map { $x->atom($_) } qw(_NET_ACTIVE_WINDOW _NET_WM_DESKTOP WM_HINTS);
  # Requests to the window manager reach every client that listens on the
  # root for structure changes.
  $x->ChangeWindowAttributes($x->root, event_mask => $x->pack_event_mask('SubstructureNotify'));
  $x->ChangeWindowAttributes($window, event_mask => $x->pack_event_mask('PropertyChange'));
  $x->{event_handler} = sub {
    my %e = @_;
    if ($e{name} eq 'ClientMessage' && $e{window} == $window) {
      my @l = unpack('L5', $e{data});
      print "active $l[0] $l[1]\n" if $e{type} == $active;
      print "desktop $l[0] $l[1]\n" if $e{type} == $desktop;
    } elsif ($e{name} eq 'PropertyNotify' && $e{window} == $window && $e{atom} == $hints) {
      my ($value) = $x->GetProperty($window, $hints, 'AnyPropertyType', 0, 1, 0);
      print 'hints ', (length($value // '') >= 4 && (unpack('L', $value) & (1 << 8)) ? 1 : 0), "\n";
    }
  };
  $x->handle_input while 1;
}

die "usage: x_probe.pl owner SELECTION | ping WINDOW SECONDS | watch WINDOW\n" unless $command eq 'ping' && @ARGV == 2;
my ($window, $seconds) = @ARGV;
$window = oct($window) if $window =~ /^0/;
my $deadline = time + $seconds;
my $exists = sub { ref $x->robust_req('GetWindowAttributes', $window) };

# A Qt program answers _NET_WM_PING to the root window while it reads its X
# queue, before it hands the input read in that pass to its widgets; it reads
# a second ping, sent after the first answer, only in a later pass.
$x->ChangeWindowAttributes($x->root, event_mask => $x->pack_event_mask('StructureNotify'));
$x->{event_handler} = 'queue';
my ($protocols, $ping) = ($x->atom('WM_PROTOCOLS'), $x->atom('_NET_WM_PING'));
my $input = IO::Select->new($x->{connection}->fh);
for my $round (1, 2) {
  my $stamp = ($$ << 2) + $round;
  my $event = $x->pack_event(name => 'ClientMessage', window => $window, type => $protocols, format => 32,
                             data => pack('L5', $ping, $stamp, $window, 0, 0));
  exit 0 unless ref $x->robust_req('SendEvent', $window, 0, 0, $event);
  for (;;) {
    if (my %e = $x->dequeue_event) {
      next unless $e{name} eq 'ClientMessage' && $e{window} == $x->root;
      my ($what, $answered) = unpack('L2', $e{data});
      last if $what == $ping && $answered == $stamp;
    } elsif ($input->can_read(0.2)) {
      $x->handle_input;
    } else {
      exit 0 unless $exists->();
      if (time > $deadline) {
        print STDERR "window $window: no answer to a ping within $seconds s\n";
        exit 1;
      }
    }
  }
}
