#!/usr/bin/env bash
# The floor of a generation: the five statements through mdb-sql, as the program runs them.
set -euo pipefail
db=$1
for table in championship clubdesc register phase result; do
  case $table in
    championship) sql=$'\nselect champdesc, location\nfrom championship ' ;;
    clubdesc) sql=$'\nselect clubcode, mediumdesc\nfrom clubdesc ' ;;
    register) sql=$'\nselect registerid, license, familyname, givenname, gender, clubcode,\nyearofbirth from register ' ;;
    phase) sql=$'\nselect gendercode, eventcode, categorycode, phasecode, phaseorder,\nsessionorder, startdate from phase ' ;;
    result) sql=$'\nselect gendercode, eventcode,categorycode, phasecode, registerid, unitcode,\nlane from result' ;;
  esac
  printf '%s\n' "$sql" | mdb-sql "$db" > /dev/null
done
