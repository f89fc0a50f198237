#!/usr/bin/perl
# Runs a list of steps through SOAP::Lite stubs made from the service's
# RPC/encoded WSDL: ARGV[0] service URL, ARGV[1] the steps file. Steps and
# output as node_calls.js describes them.
#
# A stub answers in list context with the output message's parts in order
# (StatusRetorno and Dados, or Codigo and Mensagem); their names are read
# from the WSDL. A list of one item arrives as the item itself, so "item" is
# made a list here, as a caller would.
use strict;
use warnings;
use JSON::PP;
use LWP::UserAgent;
use SOAP::Lite;

# The stub has no serializer for the enumeration: without this it sends
# tipo_pessoa as nil.
sub SOAP::Serializer::as_ENumTipoPessoa {
    my ($self, $value, $name, $type, $attr) = @_;
    return [$name, {'xsi:type' => 'xsd:string', %$attr}, $value];
}

my $json = JSON::PP->new->utf8->allow_nonref;
binmode STDOUT;
$| = 1;
my ($base, $steps_file) = @ARGV;

sub flatten {
    my ($path, $value) = @_;
    return unless defined $value;
    if (ref $value eq 'ARRAY') {
        flatten("${path}[$_]", $value->[$_]) for 0 .. $#$value;
    } elsif (ref $value eq 'HASH' || (ref $value && $value->isa('HASH'))) {
        for my $key (sort keys %$value) {
            my $v = $value->{$key};
            $v = [$v] if $key eq 'item' && ref $v ne 'ARRAY';
            flatten($path eq '' ? $key : "$path.$key", $v);
        }
    } else {
        print "VAL $path\t", $json->encode("$value"), "\n";
    }
}

# The output parts of each operation, by the operation's name.
sub output_parts {
    my ($port_type) = @_;
    my $wsdl = LWP::UserAgent->new->get("$base/wsdl/$port_type")->decoded_content;
    my %parts;
    while ($wsdl =~ m{<message name="(\w+?)\d+Response">(.*?)</message>}sg) {
        my ($operation, $body) = ($1, $2);
        $parts{$operation} = [$body =~ m{<part name="(\w+)"}g];
    }
    return \%parts;
}

my (%stubs, %parts);
open my $steps, '<:encoding(UTF-8)', $steps_file or die "$steps_file: $!";
while (my $step = <$steps>) {
    chomp $step;
    next if $step eq '';
    my ($kind, @fields) = split /\t/, $step, -1;
    if ($kind eq 'run') {
        system("@{[map { quotemeta } @fields]} > /dev/null") == 0 or die "failed: $step\n";
        next;
    }
    my ($port_type, $operation, @args) = @fields;
    print "CALL $port_type $operation\n";
    my $stub;
    eval {
        $stub = $stubs{$port_type} //= SOAP::Lite->service("$base/wsdl/$port_type")->on_fault(
            sub { my ($soap, $res) = @_; die { fault => ref $res ? $res->faultstring : $soap->transport->status } });
        $parts{$port_type} //= output_parts($port_type);
        my @values = map { (split /=/, $_, 2)[1] } @args;
        my @answer = $stub->$operation(@values);
        print 'RAW ', $json->encode($stub->transport->http_response->decoded_content), "\n";
        my $names = $parts{$port_type}{$operation};
        flatten($names->[$_], $answer[$_]) for 0 .. $#answer;
        1;
    } or do {
        my $e = $@;
        if (ref $e eq 'HASH') {
            print 'RAW ', $json->encode($stub->transport->http_response->decoded_content), "\n";
            print "FAULT\t$e->{fault}\n";
        } else {
            $e =~ s/\s+/ /g;
            print "ERROR\t$e\n";
        }
    };
    print "END\n";
}
