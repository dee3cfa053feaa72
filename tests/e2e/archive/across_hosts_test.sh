#!/usr/bin/env bash
# An archive converted across machines with the README's GNU parallel recipe, for real: two
# test hosts, each a network namespace of the test's own with its own sshd (keys made here,
# addresses that exist only between the test's namespaces, every daemon under a time limit)
# and its own home and /usr/local/bin (bidconvert installed there) in a mount namespace of its
# own. The archive goes across both; every page comes back exactly as this machine converts
# it, and nothing is left on the hosts. Then one host is stopped part-way: with --retries,
# --joblog and --resume-failed every page still arrives exactly once.
#   across_hosts_test.sh BIDCONVERT
# Needs root (namespaces); skipped (77) without it.
set -u
bidconvert=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/../../tools/checks.sh"
if [ "$(id -u)" -ne 0 ] || ! command -v sshd ip parallel rsync unshare >/dev/null 2>&1 ||
    ! ip netns add "tavo-probe-$$" 2>/dev/null; then
    echo "skipped: needs root, network namespaces, sshd, GNU parallel and rsync"
    exit 77
fi
ip netns delete "tavo-probe-$$"
export SOURCE_DATE_EPOCH=1800000000 # every host's pages byte for byte this machine's
sshd=$(command -v sshd)
ns=tavo-$$ # the namespaces: $ns-client, $ns-host1, $ns-host2
cleanup() {
    for n in client host1 host2; do
        for pid in $(ip netns pids "$ns-$n" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
        ip netns delete "$ns-$n" 2>/dev/null
    done
    rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"

# The network: the client joined to each host by a pair of virtual links.
for n in client host1 host2; do ip netns add "$ns-$n" && ip -n "$ns-$n" link set lo up; done
for i in 1 2; do
    ip -n "$ns-client" link add "to-host$i" type veth peer name client netns "$ns-host$i"
    ip -n "$ns-client" addr add "10.231.$i.1/24" dev "to-host$i"
    ip -n "$ns-host$i" addr add "10.231.$i.2/24" dev client
    ip -n "$ns-client" link set "to-host$i" up && ip -n "$ns-host$i" link set client up
done

# The keys, the client's configuration and a host key each host's sshd is known by.
mkdir keys client-home && chmod 700 keys
ssh-keygen -q -t ed25519 -N '' -f keys/id
cp keys/id.pub keys/authorized_keys
cat > ssh_config <<CONFIG
Host host1 host2
    User root
    IdentityFile $dir/keys/id
    IdentitiesOnly yes
    UserKnownHostsFile $dir/keys/known_hosts
    StrictHostKeyChecking yes
    BatchMode yes
    ConnectTimeout 30
    ServerAliveInterval 5
    ServerAliveCountMax 6
Host host1
    HostName 10.231.1.2
Host host2
    HostName 10.231.2.2
CONFIG

# Starts host $1's sshd in its namespaces, with its own home (host$1/home as /root), its own
# /usr/local/bin holding bidconvert, and a private /run for sshd's own folder. It stops by
# itself after 10 minutes.
start_host() {
    local h=host$1
    mkdir -p "$h/home" "$h/bin"
    [ -e "$h/key" ] || ssh-keygen -q -t ed25519 -N '' -f "$h/key"
    cp "$bidconvert" "$h/bin/bidconvert"
    cat > "$h/sshd_config" <<CONFIG
ListenAddress 10.231.$1.2
HostKey $dir/$h/key
PidFile none
AuthorizedKeysFile $dir/keys/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
LoginGraceTime 20
MaxStartups 100
MaxSessions 100
ClientAliveInterval 5
ClientAliveCountMax 3
CONFIG
    # In a subshell of its own, so that the shell does not report it when it is stopped.
    (ip netns exec "$ns-$h" unshare -m --propagation private sh -c '
        mount -t tmpfs tavo-run /run && mkdir -m 755 /run/sshd &&
        mount --bind "$1/home" /root && mount --bind "$1/bin" /usr/local/bin &&
        exec timeout 600 "$2" -D -e -f "$1/sshd_config"' sh "$dir/$h" "$sshd" 2>"$h/log" &)
    echo "10.231.$1.2 $(cat "$h/key.pub")" >> keys/known_hosts
}
on_client() { # runs "$@" in the client's namespace, with its own home
    ip netns exec "$ns-client" env HOME="$dir/client-home" "$@"
}
wait_for_host() { # a login on host $1 within 20 seconds
    local deadline=$((SECONDS + 20))
    until on_client ssh -F ssh_config "host$1" true 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}
start_host 1 && start_host 2
check "host1's sshd answers" wait_for_host 1
check "host2's sshd answers" wait_for_host 2
check "bidconvert is installed on the hosts" \
    test "$(on_client ssh -F ssh_config host1 'bidconvert --version')" = "bidconvert (TAVO) Ver1.5b"

# The archive: 200 pages of text-like noise in folders, names with blanks among them.
/usr/bin/python3 - <<'MAKE'
import os, random
rng = random.Random(6)
for n in range(200):
    folder = "archive/box %d/%s" % (n // 100, "ab"[n % 2])
    os.makedirs(folder, exist_ok=True)
    w, h = 800, 100 + n
    rows = bytearray(w // 8 * h)
    for y in range(0, h, 7):
        for x in range(rng.randrange(w // 8)):
            rows[y * (w // 8) + x] = rng.randrange(256)
    with open("%s/page %03d.bid" % (folder, n), "wb") as f:
        f.write(b"%5d%4d Bit Image Data" % (w, h) + b"\r" * 8 + bytes(rows))
MAKE
find archive -name '*.bid' | sort > pages
find archive -iname '*.bid' -print0 | xargs -0 "$bidconvert" --to tiff --outdir reference --

# The README's recipe, on the two hosts: the files across, converted there, the pages back.
# (rsync 3.2.4 and later quote remote names themselves: --old-args leaves it to parallel, so
# that names with blanks come back.)
recipe() {
    find archive -iname '*.bid' -print0 |
        on_client env PARALLEL_RSYNC_OPTS='-rlDzR --old-args' parallel -0 --ssh "ssh -F $dir/ssh_config" --sshlogin "${hosts:-host1,host2}" \
            -M --retries 3 --joblog "$dir/joblog" --resume-failed --env SOURCE_DATE_EPOCH \
            --transferfile {} --return {.}.tif --cleanup \
            bidconvert --to tiff -- {}
}
same_as_reference() { # every page's TIFF beside it, byte for byte this machine's
    local page
    while IFS= read -r page; do
        cmp -s "${page%.bid}.tif" "reference/${page%.bid}.tif" || return 1
    done < pages
}
left_on() { # the files left in host $1's home
    find "host$1/home" -type f | sed "s|^host$1/home/||"
}
start=$EPOCHREALTIME
recipe 2>err; rc=$?
elapsed_two=$(awk "BEGIN { print $EPOCHREALTIME - $start }")
check "across two hosts: parallel exits 0" test $rc -eq 0
check "every page back, exactly this machine's" same_as_reference
check "both hosts did some" test "$(awk 'NR > 1 { print $2 }' joblog | sort -u | wc -l)" -eq 2
check "nothing left on host1" test -z "$(left_on 1)"
check "nothing left on host2" test -z "$(left_on 2)"
check "nothing but inputs and pages in the archive" \
    test "$(find archive -type f ! -name '*.bid' ! -name '*.tif' | wc -l)" -eq 0
find archive -name '*.tif' -delete
start=$EPOCHREALTIME
find archive -iname '*.bid' -print0 | xargs -0 -P 2 -n 64 "$bidconvert" --to tiff --
elapsed_one=$(awk "BEGIN { print $EPOCHREALTIME - $start }")
echo "# 200 pages: $elapsed_two s across the two hosts, $elapsed_one s on this machine (xargs -P 2)"
find archive -name '*.tif' -delete
rm -f joblog

# Host2 stopped once a tenth of the pages are back: its jobs fail and go to host1.
recipe 2>err & recipe_pid=$!
deadline=$((SECONDS + 120))
until [ "$(find archive -name '*.tif' | wc -l)" -ge 30 ] || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
for pid in $(ip netns pids "$ns-host2"); do kill -9 "$pid" 2>/dev/null; done
wait $recipe_pid; first=$?
# A second run of the same command does what the first left undone, and nothing twice.
recipe 2>>err; rc=$?
check "host2 stopped: the second run exits 0" test $rc -eq 0
check "host2 stopped: every page back, exactly this machine's" same_as_reference
done_once=$(awk -F'\t' 'NR > 1 && $7 == 0 { print $9 }' joblog | sort | uniq -d | wc -l)
check "host2 stopped: no page converted twice" test "$done_once" -eq 0
check "host2 stopped: every page converted" \
    test "$(awk -F'\t' 'NR > 1 && $7 == 0' joblog | wc -l)" -eq 200
check "nothing left on host1" test -z "$(left_on 1)"
check "nothing but inputs and pages in the archive" \
    test "$(find archive -type f ! -name '*.bid' ! -name '*.tif' | wc -l)" -eq 0
echo "# the first run exited $first; host2 kept: $(left_on 2 | wc -l) files"

checks_done
