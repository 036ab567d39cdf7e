# Sourced by the end-to-end scripts: a scratch folder $WORK, removed when
# the script exits, and `fail`, which tells a failed check and counts it in
# $failures, so that a script reports every check before it fails.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
