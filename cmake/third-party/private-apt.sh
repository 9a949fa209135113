# Sourced by the fetch scripts: an apt with a private list of archives, so that the system's
# configuration stays as it is. It works in a temporary folder, which becomes the current one.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p lists/partial

private_apt() {
  apt-get -qq -o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts=- \
    -o Dir::State::lists="$work/lists" -o Dir::Cache="$work/cache" -o Acquire::Retries=3 \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

# use_archives LINE [FILTER...]: one such line for each Debian archive that the system knows.
use_archives() {
  apt-get indextargets --format "$@" 'Origin: Debian' 'Created-By: Packages' | sort -u >sources.list
  [[ -s sources.list ]] || { echo "apt knows no Debian archive: run apt-get update" >&2; exit 1; }
  private_apt update
}
