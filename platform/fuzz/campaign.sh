#!/usr/bin/env bash
# A bounded fuzzing campaign on the guarded scene reader, keeping what it finds:
#
#   platform/fuzz/campaign.sh [minutes (default 20)] [workers (default 3)]
#
# See scripts/fuzz-campaign.sh; commit corpus/ afterwards.
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../scripts/fuzz-campaign.sh" scene_reader "$here/corpus" "${1:-20}" "${2:-3}"
