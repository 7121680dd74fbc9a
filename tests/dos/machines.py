"""The DOS machines the tests run on, and how a test class names the ones it runs on.

    @on_machines(DOSBOX, DOSBOX_X)
    class ConsoleScreens(unittest.TestCase): ...

runs the class once per machine: the class itself on the first machine, a subclass named
ConsoleScreens_DOSBoxX (ClassName_<machine's class suffix>) on each further one. Inside
the tests nothing changes: run_dos, run_and_dump, run_keys, KeyboardSession and
run_environment start the machine of the class that is running (self.machine names it).
A class without the decorator runs on DOSBOX only.
"""
import sys

DOSBOX = "dosbox"        # DOSBox 0.74 (Debian's dosbox), headless or on Xvfb with xdotool
DOSBOX_X = "dosbox-x"    # DOSBox-X from the npm package emulators, headless under Node

SUFFIX = {DOSBOX: "DOSBox", DOSBOX_X: "DOSBoxX"}

_current = DOSBOX

# Where the vectors point at start, before any program hooks them (RESCHK; docs/testing.md).
BIOS_VECTORS = {
    DOSBOX: {0x08: 0xF000FEA5, 0x09: 0xF000E987, 0x10: 0xF0001300, 0x16: 0xF00011E0},
    # DOSBox-X's video BIOS answers INT 10h from its C000 ROM.
    DOSBOX_X: {0x08: 0xF000FEA5, 0x09: 0xF000E987, 0x10: 0xC00000EE, 0x16: 0xF000CFA0},
}


def bios_vectors():
    """{vector: far pointer} of the machine the running test class is on."""
    return BIOS_VECTORS[_current]


def current():
    """The machine the next run starts."""
    return _current


def select(machine):
    global _current
    if machine not in SUFFIX:
        raise ValueError(f"unknown DOS machine {machine!r}")
    _current = machine


def on_machines(*machines):
    """Class decorator: run the test class on each of the machines, in that order."""
    if not machines:
        raise ValueError("name at least one machine")
    for m in machines:
        if m not in SUFFIX:
            raise ValueError(f"unknown DOS machine {m!r}")

    def decorate(cls):
        module = sys.modules[cls.__module__]
        first = _bind(cls, machines[0])
        for m in machines[1:]:
            name = f"{cls.__name__}_{SUFFIX[m]}"
            sub = type(name, (cls,), {"__module__": cls.__module__, "__qualname__": name})
            setattr(module, name, _bind(sub, m))
        return first

    return decorate


def _bind(cls, machine):
    """Makes cls select machine before its class set-up and before each test."""
    cls.machine = machine
    own_class_setup = cls.__dict__.get("setUpClass")
    own_setup = cls.__dict__.get("setUp")
    own_class_teardown = cls.__dict__.get("tearDownClass")

    @classmethod
    def setUpClass(klass):
        _require(klass.machine)
        select(klass.machine)
        try:
            if own_class_setup is not None:
                own_class_setup.__func__(klass)
            else:
                super(cls, klass).setUpClass()
        except BaseException:
            select(DOSBOX)   # tearDownClass does not run after a failed set-up
            raise

    def setUp(self):
        select(self.machine)
        if own_setup is not None:
            own_setup(self)
        else:
            super(cls, self).setUp()

    @classmethod
    def tearDownClass(klass):
        try:
            if own_class_teardown is not None:
                own_class_teardown.__func__(klass)
            else:
                super(cls, klass).tearDownClass()
        finally:
            select(DOSBOX)   # classes without the decorator run on DOSBox 0.74

    cls.setUpClass = setUpClass
    cls.setUp = setUp
    cls.tearDownClass = tearDownClass
    return cls


def _require(machine):
    if machine == DOSBOX_X:
        import dosboxx
        dosboxx.engine_dir()   # raises SkipTest when the npm package is not installed

