#!/usr/bin/env bash
# Checks that every source below src/ includes only headers of its own layer
# and of the layers below it. Prints each include that reaches up and fails
# if there is any.
#
#   check_layers.sh SRC_DIR
set -uo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}

# From the ground up, as the build reads them; main.cpp sits above them all.
layers=()
while IFS= read -r line; do
    [[ $line =~ ^[a-z]+$ ]] && layers+=("$line")
done <"$src/layers.txt"
if ((${#layers[@]} == 0)); then
    echo "no layers listed in $src/layers.txt"
    exit 1
fi

rank() {
    local i
    for i in "${!layers[@]}"; do
        [[ ${layers[$i]} == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}

status=0
checked=0
for ((own = 0; own < ${#layers[@]}; ++own)); do
    layer=${layers[$own]}
    if [[ ! -d $src/$layer ]]; then
        echo "missing layer folder: $src/$layer"
        status=1
        continue
    fi
    while IFS= read -r -d '' file; do
        checked=$((checked + 1))
        while IFS=: read -r line target; do
            top=${target%%/*}
            r=$(rank "$top")
            if [[ $target != */* ]]; then
                continue # a generated header such as Version.h, or one beside the source
            elif ((r < 0)); then
                echo "${file#"$src"/}:$line includes \"$target\", which is in no layer"
                status=1
            elif ((r > own)); then
                echo "${file#"$src"/}:$line: $layer includes \"$target\" from the higher layer $top"
                status=1
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
                 sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
    done < <(find "$src/$layer" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
done

# Every folder of src/ is a layer, so no source escapes the check.
for dir in "$src"/*/; do
    name=$(basename "$dir")
    if (($(rank "$name") < 0)); then
        echo "src/$name is not a layer; add it to src/layers.txt"
        status=1
    fi
done

if ((status == 0)); then
    echo "layers hold: $checked sources include only their own layer and the ones below"
fi
exit $status
