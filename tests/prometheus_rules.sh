#!/usr/bin/env bash
# promtool over deploy/prometheus: the example configuration and the rules
# load, and the rules' unit tests pass. Exit 77 (skipped) without promtool.
set -euo pipefail
cd "$(dirname "$0")/../deploy/prometheus"
if ! command -v promtool >/dev/null; then
  echo "promtool not found: install Debian's prometheus package (scripts/deps.sh does)"
  exit 77
fi
promtool check config prometheus.yml
promtool check rules ecommerce_qk_rules.yml
promtool test rules ecommerce_qk_rules_test.yml
