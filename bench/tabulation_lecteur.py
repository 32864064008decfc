#!/usr/bin/python3
# How long a screen reader waits for each Tab in the real window on a ten-year practice. Starts its
# own desktop (Xvfb, a session bus with the accessibility bus, openbox), the built program on a
# practice made by bench_ecrans --generer (10,000 patients, 40,000 quotes by default), then presses
# Tab with real X input and, for each key, times:
#   - focus: from the key to the focus event reaching a listener on the accessibility bus, which
#     then asks what a reader asks of the focused node (name, role, states, labels, its parent's
#     children when there are a hundred or fewer, its table's size), timed to the last answer;
#   - speech (with --orca): from the key to Orca's next spoken line, read from its debug log.
# Usage: bench/tabulation_lecteur.py build/bin [--tabs 40] [--orca] [--section tousDevis]
import argparse, os, subprocess, sys, tempfile, threading, time, re, datetime

parser = argparse.ArgumentParser()
parser.add_argument("bin")
parser.add_argument("--tabs", type=int, default=40)
parser.add_argument("--orca", action="store_true")
parser.add_argument("--section", default="")
parser.add_argument("--patients", type=int, default=10000)
parser.add_argument("--devis", type=int, default=40000)
args = parser.parse_args()
bin = os.path.abspath(args.bin)

dossier = tempfile.mkdtemp(prefix="tabulation_")
maison = os.path.join(dossier, "maison")
os.makedirs(os.path.join(maison, "Documents"))
os.makedirs(os.path.join(maison, "run"), mode=0o700)
base = os.path.join(maison, "Documents", "suivi_patients.sqlite")
subprocess.run([os.path.join(bin, "bench_ecrans"), "--generer", base, "--patients", str(args.patients), "--devis",
                str(args.devis)], check=True, env=dict(os.environ, TZ="Europe/Paris"))
with open(os.path.join(maison, ".sorelvin_capture"), "w") as f:
    f.write("en\n%s\n" % args.section)

affichage = ":%d" % (90 + os.getpid() % 9)
xvfb = subprocess.Popen(["Xvfb", affichage, "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"])
time.sleep(1)
bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                        "--address=unix:path=" + os.path.join(dossier, "bus")], stdout=subprocess.PIPE, text=True)
adresse = bus.stdout.readline().strip()
env = dict(os.environ, DISPLAY=affichage, DBUS_SESSION_BUS_ADDRESS=adresse, HOME=maison,
           XDG_CONFIG_HOME=os.path.join(maison, ".config"), XDG_RUNTIME_DIR=os.path.join(maison, "run"),
           QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", TZ="Europe/Paris",
           LANG="C.UTF-8", GTK_MODULES="", NO_AT_BRIDGE="0")
os.environ.update(env)
enfants = [subprocess.Popen(["openbox", "--sm-disable"], env=env)]
subprocess.run(["busctl", "--user", "call", "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                "ssv", "org.a11y.Status", "IsEnabled", "b", "true"], env=env, stderr=subprocess.DEVNULL)

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

programme = subprocess.Popen([os.path.join(bin, "sorelvin")], env=env, stderr=subprocess.DEVNULL)
enfants.append(programme)

def application():
    bureau = Atspi.get_desktop(0)
    for i in range(bureau.get_child_count()):
        a = bureau.get_child_at_index(i)
        if a and a.get_process_id() == programme.pid:
            return a
    return None

debut = time.time()
app = None
while time.time() - debut < 300:
    app = application()
    if app and app.get_child_count() > 0:
        break
    time.sleep(0.5)
if not app:
    sys.exit("the program never showed its window")
# The patient list (or the start section) delivered: its list or table has rows.
def liste(n):
    for i in range(n.get_child_count()):
        c = n.get_child_at_index(i)
        if not c:
            continue
        if c.get_role() in (Atspi.Role.LIST, Atspi.Role.TABLE) and c.get_child_count() > 0:
            return c
        r = liste(c)
        if r:
            return r
    return None
while time.time() - debut < 600 and not liste(app):
    time.sleep(1)
print("window ready after %.1f s" % (time.time() - debut))

orca = None
journal = os.path.join(dossier, "orca.log")
if args.orca:
    # Its log's times in the zone of this script's clock.
    orca = subprocess.Popen(["orca", "--replace", "--debug-file", journal], env=dict(env, TZ="UTC"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    enfants.append(orca)
    time.sleep(8)

evenements = []  # (arrival, answered, text)
verrou = threading.Lock()

def lire(source):
    t0 = time.time()
    morceaux = []
    try:
        morceaux.append(source.get_role_name())
        morceaux.append(source.get_name() or "")
        source.get_state_set()
        for r in source.get_relation_set() or []:
            if r.get_relation_type() == Atspi.RelationType.LABELLED_BY and r.get_n_targets() > 0:
                morceaux.append("label=" + (r.get_target(0).get_name() or ""))
        parent = source.get_parent()
        if parent:
            n = parent.get_child_count()
            morceaux.append("siblings=%d" % n)
            source.get_index_in_parent()
            if n <= 100:
                for i in range(n):
                    c = parent.get_child_at_index(i)
                    if c:
                        c.get_role()
            table = parent.get_table_iface() if hasattr(parent, "get_table_iface") else None
            if table:
                morceaux.append("rows=%d" % Atspi.Table.get_n_rows(parent))
    except Exception as e:  # a node gone meanwhile
        morceaux.append("error: %s" % e)
    return time.time(), " ".join(morceaux)

def surFocus(e):
    if not e.detail1:
        return
    arrivee = time.time()
    fin, texte = lire(e.source)
    with verrou:
        evenements.append((arrivee, fin, texte))

ecouteur = Atspi.EventListener.new(surFocus)
ecouteur.register("object:state-changed:focused")

boucle = GLib.MainLoop()
threading.Thread(target=boucle.run, daemon=True).start()

def touche(nom):
    subprocess.run(["xdotool", "key", nom], env=env)

fenetre = subprocess.run(["xdotool", "search", "--sync", "--pid", str(programme.pid)], env=env,
                         capture_output=True, text=True).stdout.split()
if fenetre:
    subprocess.run(["xdotool", "windowactivate", "--sync", fenetre[-1]], env=env)

mesures = []
for k in range(args.tabs):
    with verrou:
        avant = len(evenements)
    t = time.time()
    touche("Tab")
    limite = t + 600
    while time.time() < limite:
        with verrou:
            if len(evenements) > avant:
                break
        time.sleep(0.005)
    # The events of this key settle before the next; Orca, which drops a focus overtaken by a
    # later one, is given the time to speak.
    time.sleep(2.0 if orca else 0.3)
    with verrou:
        nouveaux = evenements[avant:]
    if not nouveaux:
        mesures.append((k, t, None, None, "(no focus event)"))
        continue
    a, f, texte = nouveaux[-1]
    mesures.append((k, t, nouveaux[0][0] - t, f - t, texte))

parole = {}
if orca:
    time.sleep(5)
    heure = None
    with open(journal, errors="replace") as f:
        lignes = f.read().splitlines()
    instants = []
    for ligne in lignes:
        m = re.match(r"(\d\d):(\d\d):(\d\d\.\d+) - ", ligne)
        if m:
            j = datetime.datetime.now(datetime.timezone.utc).replace(hour=int(m.group(1)), minute=int(m.group(2)),
                                                                     second=0, microsecond=0)
            heure = j.timestamp() + float(m.group(3))
        if "SPEECH OUTPUT:" in ligne and heure:
            instants.append((heure, ligne.split("SPEECH OUTPUT:", 1)[1].strip()))
    # The key's own echo ("tab") is not what the focus says.
    instants = [(h, l) for h, l in instants if not l.startswith("'tab '")]
    for i, (k, t, *_) in enumerate(mesures):
        fin = mesures[i + 1][1] if i + 1 < len(mesures) else float("inf")
        dites = [(h, l) for h, l in instants if t <= h < fin]
        if dites:
            texte = " ".join(re.sub(r"\{.*\}$", "", l).strip().strip("'") for _, l in dites)
            parole[k] = (dites[0][0] - t, texte)

pires = 0
for k, t, focus, lu, texte in mesures:
    ligne = "Tab %2d: " % (k + 1)
    ligne += "focus %7.3f s, read %7.3f s" % (focus, lu) if focus is not None else "no focus event      "
    if orca and k not in parole:
        ligne += ", speech: none"
    if k in parole:
        ligne += ", speech %7.3f s" % parole[k][0]
    print(ligne + "  | " + texte[:110])
    if k in parole:
        print("        Orca: " + parole[k][1][:200])
    if lu is not None:
        pires = max(pires, lu)
print("slowest answered focus: %.3f s over %d Tabs" % (pires, len(mesures)))
if orca:
    dits = [p[0] for p in parole.values()]
    print("Orca spoke after %d of %d Tabs, slowest %.3f s" % (len(dits), len(mesures), max(dits) if dits else 0))

for p in reversed(enfants):
    p.terminate()
bus.terminate()
xvfb.terminate()
