# The mutagen side of the tag interchange test. Reads a list of jobs (one
# file each), writes tags with mutagen where a job says "write", reads every
# job's file back with mutagen and prints what it read, in the same line
# format the jobs use:
#
#   job <case> write|read <format> <path> [<option> <value>]...
#   <item lines of the format>
#   end
#
# A "blob" token is "-" (empty), hex digits, or "@<path>" naming a file that
# holds the bytes (big values travel that way). Item lines:
#   ape <text|binary|external> <key hex> <blob>
#   xiph <name hex> <blob>
#   text <frame id> <encoding> <list>       list: blobs joined by ",", "*" for none
#   txxx <encoding> <description hex> <list>
#   comm <encoding> <language hex> <description hex> <list>
#   apic <encoding> <mime hex> <type> <description hex> <blob>
#   url <frame id> <url hex>
#   v1 <title> <artist> <album> <year> <comment> <track> <genre>   (raw bytes, hex)
# Usage: tag_interchange.py <jobs file> <results file>
import io
import sys

from mutagen._vorbis import VComment
from mutagen.apev2 import APEv2, APEValue, APENoHeaderError, TEXT, BINARY, EXTERNAL
from mutagen.apev2 import _APEv2Data
from mutagen.id3 import ID3, Frames, TimeStampTextFrame, TXXX, COMM, APIC, TIT2, TPE1, TALB, TDRC, TRCK, TCON
from mutagen.id3._id3v1 import MakeID3v1, ParseID3v1

BIG = 4096
KINDS = {"text": TEXT, "binary": BINARY, "external": EXTERNAL}
KIND_NAMES = {TEXT: "text", BINARY: "binary", EXTERNAL: "external"}


def unhex(token):
    return b"" if token == "-" else bytes.fromhex(token)


def hexed(data):
    return data.hex() if data else "-"


def text_of(token):
    return unhex(token).decode("utf-8")


def blob_in(token):
    if token.startswith("@"):
        with open(token[1:], "rb") as f:
            return f.read()
    return unhex(token)


class Blobs:
    """Writes big values to files beside the job's file."""

    def __init__(self, path):
        self.path = path
        self.count = 0

    def out(self, data):
        if len(data) <= BIG:
            return hexed(data)
        self.count += 1
        name = "%s.read%d.bin" % (self.path, self.count)
        with open(name, "wb") as f:
            f.write(data)
        return "@" + name


def list_in(token):
    return [] if token == "*" else [blob_in(t).decode("utf-8") for t in token.split(",")]


def list_out(blobs, values):
    return ",".join(blobs.out(v.encode("utf-8")) for v in values) if values else "*"


# ---- writing ---------------------------------------------------------------


def write_ape(path, items, options):
    tag = APEv2()
    for fields in items:
        kind = KINDS[fields[1]]
        key = text_of(fields[2])
        value = blob_in(fields[3])
        tag[key] = APEValue(value, kind) if kind == BINARY else APEValue(value.decode("utf-8"), kind)
    tag.save(path)
    if options.get("withv1") == "1":
        with open(path, "ab") as f:
            f.write(MakeID3v1({"TIT2": TIT2(text=["tail"])}))


def write_xiph(path, items, options):
    comment = VComment()
    comment.vendor = text_of(options["vendor"])
    for fields in items:
        comment.append((text_of(fields[1]), blob_in(fields[2]).decode("utf-8")))
    framing = options["framing"] == "1"
    with open(path, "rb") as f:
        data = f.read()
    offset = int(options["offset"])
    with open(path, "wb") as f:
        f.write(data[:offset] + comment.write(framing=framing) + data[offset:])


def write_id3v2(path, items, options):
    tag = ID3()
    for fields in items:
        kind = fields[0]
        if kind == "text":
            tag.add(Frames[fields[1]](encoding=int(fields[2]), text=list_in(fields[3])))
        elif kind == "txxx":
            tag.add(TXXX(encoding=int(fields[1]), desc=text_of(fields[2]), text=list_in(fields[3])))
        elif kind == "comm":
            tag.add(COMM(encoding=int(fields[1]), lang=unhex(fields[2]).decode("latin1"), desc=text_of(fields[3]),
                         text=list_in(fields[4])))
        elif kind == "apic":
            tag.add(APIC(encoding=int(fields[1]), mime=unhex(fields[2]).decode("latin1"), type=int(fields[3]),
                         desc=text_of(fields[4]), data=blob_in(fields[5])))
        elif kind == "url":
            tag.add(Frames[fields[1]](url=unhex(fields[2]).decode("latin1")))
    version = int(options["version"])
    tag.save(path, v1=0, v2_version=version, v23_sep=None)


def write_id3v1(path, items, options):
    if options.get("withape") == "1":
        tag = APEv2()
        tag["Title"] = "head"
        tag.save(path)
    fields = items[0]
    frames = {}
    title, artist, album, year, comment = (unhex(t).decode("latin1") for t in fields[1:6])
    track, genre = int(fields[6]), int(fields[7])
    if title:
        frames["TIT2"] = TIT2(text=[title])
    if artist:
        frames["TPE1"] = TPE1(text=[artist])
    if album:
        frames["TALB"] = TALB(text=[album])
    if year:
        frames["TDRC"] = TDRC(text=[year])
    if comment:
        frames["COMM"] = COMM(lang="eng", desc="", text=[comment])
    if track:
        frames["TRCK"] = TRCK(text=[str(track)])
    if genre != 255:
        frames["TCON"] = TCON(text=[str(genre)])
    with open(path, "ab") as f:
        f.write(MakeID3v1(frames))


WRITERS = {"ape": write_ape, "xiph": write_xiph, "id3v2": write_id3v2, "id3v1": write_id3v1}

# ---- reading ---------------------------------------------------------------


def keep_rest(path, data):
    """The file less its tags, for the check that the audio is untouched."""
    with open(path + ".rest", "wb") as f:
        f.write(data)
    return "rest @" + path + ".rest"


def read_ape(path, options, blobs):
    lines = []
    try:
        tag = APEv2(path)
    except APENoHeaderError:
        tag = APEv2()  # mutagen takes a tag without items for none
    for key, value in tag.items():
        data = value.value if value.kind == BINARY else str(value).encode("utf-8")
        lines.append("ape %s %s %s" % (KIND_NAMES[value.kind], hexed(key.encode("utf-8")), blobs.out(data)))
    # Where the tag is, also for a tag without items, which mutagen does not
    # load (nor delete).
    with open(path, "rb") as f:
        place = _APEv2Data(f)
        f.seek(0)
        data = f.read()
    if place.start is not None and place.end is not None:
        data = data[:place.start] + data[place.end:]
    if len(data) >= 128 and data[-128:-125] == b"TAG":
        data = data[:-128]
    lines.append(keep_rest(path, data))
    return lines


def read_xiph(path, options, blobs):
    with open(path, "rb") as f:
        data = f.read()
    offset = int(options["offset"])
    stream = io.BytesIO(data[offset:])
    comment = VComment(stream, framing=options["framing"] == "1", errors="strict")
    lines = ["vendor " + hexed(comment.vendor.encode("utf-8")), "consumed %d" % stream.tell()]
    for key, value in comment:
        lines.append("xiph %s %s" % (hexed(key.encode("ascii")), blobs.out(value.encode("utf-8"))))
    lines.append(keep_rest(path, data[:offset] + data[offset + stream.tell():]))
    return lines


def read_id3v2(path, options, blobs):
    tag = ID3(path, translate=False)
    lines = ["version %d" % tag.version[1]]
    for frame in tag.values():
        fid = frame.FrameID
        if fid == "TXXX":
            lines.append("txxx %d %s %s" % (frame.encoding, hexed(frame.desc.encode("utf-8")),
                                            list_out(blobs, frame.text)))
        elif fid == "COMM":
            lines.append("comm %d %s %s %s" % (frame.encoding, hexed(frame.lang.encode("latin1")),
                                               hexed(frame.desc.encode("utf-8")), list_out(blobs, frame.text)))
        elif fid == "APIC":
            lines.append("apic %d %s %d %s %s" % (frame.encoding, hexed(frame.mime.encode("latin1")), frame.type,
                                                  hexed(frame.desc.encode("utf-8")), blobs.out(frame.data)))
        elif isinstance(frame, TimeStampTextFrame):
            # mutagen shows a time stamp with a blank where the file has "T".
            lines.append("text %s %d %s" % (fid, frame.encoding, list_out(blobs, [t.text.replace(" ", "T") for t in frame.text])))
        elif fid.startswith("T") and hasattr(frame, "text"):
            lines.append("text %s %d %s" % (fid, frame.encoding, list_out(blobs, [str(t) for t in frame.text])))
        elif fid.startswith("W") and fid != "WXXX":
            lines.append("url %s %s" % (fid, hexed(frame.url.encode("latin1"))))
        else:
            lines.append("other %s" % fid)
    with open(path, "rb") as f:
        data = f.read()
    lines.append(keep_rest(path, data[tag.size:]))
    return lines


def read_id3v1(path, options, blobs):
    with open(path, "rb") as f:
        data = f.read()
    frames = ParseID3v1(data[-128:])
    if frames is None:
        return ["v1 none"]

    def raw(key):
        return hexed(str(frames[key]).encode("latin1")) if key in frames else "-"

    track = int(str(frames["TRCK"])) if "TRCK" in frames else 0
    genre = int(frames["TCON"].text[0]) if "TCON" in frames else 255
    comment = hexed(frames["COMM"].text[0].encode("latin1")) if "COMM" in frames else "-"
    lines = ["v1 %s %s %s %s %s %d %d" % (raw("TIT2"), raw("TPE1"), raw("TALB"), raw("TDRC"), comment, track, genre)]
    lines.append(keep_rest(path, data[:-128]))
    return lines


READERS = {"ape": read_ape, "xiph": read_xiph, "id3v2": read_id3v2, "id3v1": read_id3v1}


def run_job(header, items, out):
    case, action, fmt, path = header[1], header[2], header[3], header[4]
    options = dict(zip(header[5::2], header[6::2]))
    out.write("case %s\n" % case)
    try:
        if action == "write":
            WRITERS[fmt](path, items, options)
        for line in READERS[fmt](path, options, Blobs(path)):
            out.write(line + "\n")
    except Exception as error:  # reported to the test, which fails the case
        out.write("error %s\n" % hexed(("%s: %s" % (type(error).__name__, error)).encode("utf-8")))
    out.write("end\n")


def main():
    with open(sys.argv[1]) as jobs, open(sys.argv[2], "w") as out:
        header = None
        items = []
        for line in jobs:
            fields = line.split()
            if not fields:
                continue
            if fields[0] == "job":
                header, items = fields, []
            elif fields[0] == "end":
                run_job(header, items, out)
            else:
                items.append(fields)


main()
