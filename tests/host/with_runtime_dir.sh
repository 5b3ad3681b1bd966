#!/bin/sh
# Runs a command with a runtime folder of its own (XDG_RUNTIME_DIR, private to this user), so an Orvel it
# starts neither meets another test's Orvel nor the user's: it takes its own lock and listens on its own
# socket.
set -u
runtime=$(mktemp -d) || exit 1
trap 'rm -rf "$runtime"' EXIT INT TERM
XDG_RUNTIME_DIR=$runtime "$@"
