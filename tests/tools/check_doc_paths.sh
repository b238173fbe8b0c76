#!/usr/bin/env bash
# Fails when README.md or a page in docs/ names a repository path in backticks that does not exist,
# so that the maps stay true as folders move. A path is a backticked word with a slash whose first
# part is a folder or file at the top of the repository; build folders (build*/) are outputs, not
# the repository's, and a `*` matches as in the shell. Words with <placeholders> are patterns.
set -u
top="${1:-$(dirname "$0")/../..}"
cd "$top" || exit 2
shopt -s nullglob

missing=()
for doc in README.md docs/*.md; do
    [ -f "$doc" ] || continue
    lineNo=0
    while IFS= read -r line; do
        lineNo=$((lineNo + 1))
        rest="$line"
        while [[ "$rest" =~ \`([^\`]+)\`(.*)$ ]]; do
            word="${BASH_REMATCH[1]}"
            rest="${BASH_REMATCH[2]}"
            case "$word" in
                *" "* | *"<"* | *">"* | "") continue ;;
                */*) ;;
                *) continue ;;
            esac
            first="${word%%/*}"
            case "$first" in build*) continue ;; esac
            [ -n "$first" ] && [ -e "$first" ] || continue
            path="${word%/}"
            if [[ "$path" == *"*"* ]]; then
                matches=( $path )
                [ ${#matches[@]} -gt 0 ] && continue
            elif [ -e "$path" ]; then
                continue
            fi
            missing+=("$doc:$lineNo: \`$word\`")
        done
    done < "$doc"
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Paths named in the documentation that the repository does not have:"
    printf '  %s\n' "${missing[@]}"
    exit 1
fi
echo "Every path named in README.md and docs/ exists."
