#!/usr/bin/env bash
# promtool test rules on the project's rules, promtool check metrics on the metrics files the
# scripted history leaves.
#   prometheus_rules_test.sh RULES_FOLDER METRICS_FOLDER
set -euo pipefail
rules=$1
metrics=$2
source "$(dirname "$0")/../support/test_script.sh"
require_tools promtool
cd "$rules"
promtool check rules brenvolt.rules.yml
promtool test rules brenvolt.rules.test.yml
for file in "$metrics"/*.prom; do
    problems=$(promtool check metrics <"$file" 2>&1) || { echo "$file: $problems"; exit 1; }
    [ -z "$problems" ] || { echo "$file: $problems"; exit 1; }
done
echo "rules and metrics files: no problem"
