#!/usr/bin/python3
"""Writes the PSD reader's fixtures into tests/data/psd: files made by independent writers
(psd-tools, ImageMagick, GIMP in batch mode) and, for 32-bit float samples, which none of them
writes with layers, by the small writer below. Each file gets reference PNGs of its merged
image and its layers, decoded by the writer's own side (psd-tools, ImageMagick), never by us.

Run with Debian's python3 from the repository root: /usr/bin/python3 tests/tools/make_psd_fixtures.py
Needs python3-psd-tools, imagemagick and (optionally) gimp.
"""
import io, os, shutil, struct, subprocess, sys, tempfile

from PIL import Image
from psd_tools import PSDImage
from psd_tools.constants import BlendMode, ChannelID, Compression, ColorMode
from psd_tools.psd import PSD
from psd_tools.psd.header import FileHeader
from psd_tools.psd.image_data import ImageData
from psd_tools.psd.image_resources import ImageResources, ImageResource
from psd_tools.psd.layer_and_mask import (ChannelData, ChannelDataList, ChannelImageData, ChannelInfo,
                                          LayerAndMaskInformation, LayerInfo, LayerRecord, LayerRecords,
                                          MaskData, MaskFlags)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'psd')
W, H = 12, 8


def plane(seed, w=W, h=H, depth=8):
    """A deterministic plane with flat runs (for RLE runs) and ramps (for literals)."""
    vals = []
    for y in range(h):
        for x in range(w):
            if x < w // 3:
                v = (seed * 37 + y * 11) % 256              # a run per row
            else:
                v = (seed * 53 + x * 29 + y * 7) % 256      # a literal stretch
            vals.append(v)
    if depth == 8:
        return bytes(vals)
    if depth == 16:
        return b''.join(struct.pack('>H', min(65535, v * 257 + (x % 3))) for x, v in enumerate(vals))
    raise ValueError(depth)


def alpha_plane(w=W, h=H):
    return bytes(255 if x < w // 2 else (x * 40 + y * 9) % 256 for y in range(h) for x in range(w))


def channel_data(data, w, h, depth, compression):
    cd = ChannelData(compression=compression)
    cd.set_data(data, w, h, depth)
    return cd


def layer(name, top, left, planes, depth, compression, opacity=255, blend=BlendMode.NORMAL, mask=None):
    """planes: list of (channel id, bytes) of the layer's size; mask: (rect, bytes) for channel -2."""
    record = LayerRecord(top=top, left=left, name=name, opacity=opacity, blend_mode=blend)
    lw, lh = planes[0][2], planes[0][3]
    record.bottom, record.right = top + lh, left + lw
    datas = []
    for cid, data, pw, ph in planes:
        cd = channel_data(data, pw, ph, depth, compression)
        record.channel_info.append(ChannelInfo(id=ChannelID(cid), length=cd._length))
        datas.append(cd)
    if mask is not None:
        (mt, ml, mb, mr), mdata = mask
        record.mask_data = MaskData(top=mt, left=ml, bottom=mb, right=mr, background_color=0, flags=MaskFlags())
        cd = channel_data(mdata, mr - ml, mb - mt, depth, compression)
        record.channel_info.append(ChannelInfo(id=ChannelID.USER_LAYER_MASK, length=cd._length))
        datas.append(cd)
    return record, ChannelDataList(datas)


def build(path, mode, depth, merged_planes, layers, merged_compression, resources=None, negative_count=True):
    channels = len(merged_planes)
    header = FileHeader(width=W, height=H, depth=depth, channels=channels, color_mode=mode)
    image_data = ImageData(compression=merged_compression)
    image_data.set_data(merged_planes, header)
    records = LayerRecords([r for r, _ in layers])
    info = LayerInfo(layer_count=(-len(layers) if negative_count else len(layers)), layer_records=records,
                     channel_image_data=ChannelImageData([d for _, d in layers]))
    res = ImageResources.new()
    for key, data in (resources or []):
        res[key] = ImageResource(key=key, data=data)
    psd = PSD(header=header, image_resources=res,
              layer_and_mask_information=LayerAndMaskInformation(layer_info=info), image_data=image_data)
    with open(path, 'wb') as f:
        psd.write(f)


def references(path, stem):
    """Reference PNGs by psd-tools: the merged image data and each layer's pixels."""
    psd = PSDImage.open(path)
    psd.topil().save(os.path.join(OUT, stem + '.merged.png'))
    for i, l in enumerate(psd, start=1):
        img = l.topil()
        if img is not None:
            img.save(os.path.join(OUT, '%s.layer%d.png' % (stem, i)))


def psd_tools_fixtures():
    grey_alpha = alpha_plane()
    small = (6, 4)
    for depth in (8, 16):
        c = Compression.RLE if depth == 8 else Compression.RAW
        lc = Compression.RAW if depth == 8 else Compression.RLE
        # RGB: merged with a transparency channel, two layers (one with a layer mask).
        rgb = [plane(1, depth=depth), plane(2, depth=depth), plane(3, depth=depth)]
        l1 = layer('Back', 0, 0, [(0, plane(4, depth=depth), W, H), (1, plane(5, depth=depth), W, H),
                                  (2, plane(6, depth=depth), W, H)], depth, lc)
        a2 = alpha_plane(*small) if depth == 8 else b''.join(bytes([v, 0]) for v in alpha_plane(*small))
        l2 = layer('Front', 2, 3, [(-1, a2, *small), (0, plane(7, *small, depth=depth), *small),
                                   (1, plane(8, *small, depth=depth), *small), (2, plane(9, *small, depth=depth), *small)],
                   depth, lc, opacity=128, blend=BlendMode.MULTIPLY,
                   mask=((1, 2, 5, 8), (bytes(range(0, 240, 10)) if depth == 8 else b''.join(bytes([v, 0]) for v in range(0, 240, 10)))))
        build(os.path.join(OUT, 'rgb%d_layers.psd' % depth), ColorMode.RGB, depth, rgb, [l1, l2], c)
        references(os.path.join(OUT, 'rgb%d_layers.psd' % depth), 'rgb%d_layers' % depth)

        # Grayscale: one layer with transparency.
        g = [plane(10, depth=depth)]
        ga = grey_alpha if depth == 8 else b''.join(bytes([v, 0]) for v in grey_alpha)
        gl = layer('Grey', 0, 0, [(-1, ga, W, H), (0, plane(11, depth=depth), W, H)], depth, lc)
        build(os.path.join(OUT, 'gray%d_layers.psd' % depth), ColorMode.GRAYSCALE, depth, g, [gl], c)
        references(os.path.join(OUT, 'gray%d_layers.psd' % depth), 'gray%d_layers' % depth)

        # CMYK: merged only and one layer; psd-tools converts CMYK to RGB its own way, so the
        # references are ImageMagick's (below).
        k = [plane(12, depth=depth), plane(13, depth=depth), plane(14, depth=depth), plane(15, depth=depth)]
        kl = layer('Ink', 1, 1, [(i, plane(16 + i, W - 2, H - 2, depth=depth), W - 2, H - 2) for i in range(4)], depth, lc)
        build(os.path.join(OUT, 'cmyk%d_layers.psd' % depth), ColorMode.CMYK, depth, k, [kl], c)

    # RGB with a merged transparency channel, an extra channel and one display record (1007):
    # the transparency channel has a record, the extra channel none.
    display = struct.pack('>5HHBB', 0, 65535, 0, 0, 0, 100, 1, 0)
    merged5 = [plane(20), plane(21), plane(22), alpha_plane(), bytes([200]) * (W * H)]
    build(os.path.join(OUT, 'rgb8_extra_channels.psd'), ColorMode.RGB, 8, merged5, [], Compression.RAW,
          resources=[(1007, display)])


def imagemagick(*args):
    args = list(args)
    if args[-1].endswith('.png'):   # no time stamps: the same input gives the same bytes
        args[-1:-1] = ['-define', 'png:exclude-chunk=date,time']
    subprocess.run(['convert', *args], check=True)


def imagemagick_fixtures():
    tmp = tempfile.mkdtemp()
    try:
        a = os.path.join(tmp, 'a.png')
        b = os.path.join(tmp, 'b.png')
        imagemagick('-size', '%dx%d' % (W, H), 'gradient:red-blue', '-alpha', 'set', '-channel', 'A',
                    '-fx', 'i<6?1:0.5', '+channel', a)
        imagemagick('-size', '%dx%d' % (W, H), 'gradient:yellow-navy', '-rotate', '90', '-resize', '%dx%d!' % (W, H), '-depth', '8', b)
        # One image with alpha: ImageMagick writes it as the merged image and one layer. Its
        # export of a merged image with alpha is not the stored data (it composes it), so only
        # the layer has a reference.
        out = os.path.join(OUT, 'im_rgba.psd')
        imagemagick(a, '-depth', '8', '-compress', 'RLE', out)
        imagemagick(out + '[1]', '-define', 'png:color-type=6', os.path.join(OUT, 'im_rgba.layer1.png'))
        out = os.path.join(OUT, 'im_rgb_raw.psd')
        imagemagick(b, '-type', 'TrueColor', '-depth', '8', '-compress', 'None', out)
        imagemagick(out + '[0]', os.path.join(OUT, 'im_rgb_raw.merged.png'))
        for depth in (8, 16):
            src = os.path.join(OUT, 'cmyk%d_layers.psd' % depth)
            imagemagick(src + '[0]', '-colorspace', 'sRGB', '-depth', '8', os.path.join(OUT, 'cmyk%d_layers.merged.png' % depth))
        im_gray = os.path.join(OUT, 'im_gray16_raw.psd')
        imagemagick('-size', '%dx%d' % (W, H), 'gradient:', '-depth', '16', '-colorspace', 'Gray', '-compress', 'None', '+set', 'date:create', '+set', 'date:modify', im_gray)
        imagemagick(im_gray + '[0]', '-depth', '8', os.path.join(OUT, 'im_gray16_raw.merged.png'))
    finally:
        shutil.rmtree(tmp)


def gimp_fixtures():
    if shutil.which('gimp') is None:
        print('gimp not found: GIMP fixture left as it is', file=sys.stderr)
        return
    out = os.path.join(OUT, 'gimp_layers.psd')
    script = '''
(let* ((img (car (gimp-image-new %d %d RGB)))
       (l1 (car (gimp-layer-new img %d %d RGBA-IMAGE "Bottom" 100 LAYER-MODE-NORMAL)))
       (l2 (car (gimp-layer-new img 6 4 RGBA-IMAGE "Top" 50 LAYER-MODE-NORMAL))))
  (gimp-image-insert-layer img l1 0 -1)
  (gimp-image-insert-layer img l2 0 -1)
  (gimp-context-set-foreground '(200 100 50))
  (gimp-drawable-fill l1 FILL-FOREGROUND)
  (gimp-context-set-foreground '(10 220 90))
  (gimp-drawable-fill l2 FILL-FOREGROUND)
  (gimp-layer-set-offsets l2 3 2)
  (file-psd-save RUN-NONINTERACTIVE img l1 "%s" "%s" 1 0)
  (gimp-quit 0))''' % (W, H, W, H, out, out)
    subprocess.run(['gimp', '-i', '-d', '-f', '-b', script], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    references(out, 'gimp_layers')


def float_fixture():
    """RGB, 32-bit float samples, raw, with one layer: the small writer of the project."""
    def fplane(seed):
        vals = [((seed * 13 + x * 7 + y * 3) % 40) / 32.0 - 0.1 for y in range(H) for x in range(W)]  # some < 0, some > 1
        return vals

    planes = [fplane(1), fplane(2), fplane(3)]
    lplanes = [fplane(4), fplane(5), fplane(6)]
    body = io.BytesIO()
    body.write(b'8BPS' + struct.pack('>H6xHIIHH', 1, 3, H, W, 32, 3))
    body.write(struct.pack('>I', 0))                  # colour mode data
    body.write(struct.pack('>I', 0))                  # resources
    records = io.BytesIO()
    records.write(struct.pack('>4iH', 0, 0, H, W, 3))
    for cid in range(3):
        records.write(struct.pack('>hI', cid, 2 + 4 * W * H))
    extra = struct.pack('>I', 0) + struct.pack('>I', 0) + b'\x05float\x00\x00'
    records.write(b'8BIMnorm' + bytes([255, 0, 0, 0]) + struct.pack('>I', len(extra)) + extra)
    for p in lplanes:
        records.write(struct.pack('>H', 0) + b''.join(struct.pack('>f', v) for v in p))
    info = struct.pack('>h', 1) + records.getvalue()
    if len(info) % 2:
        info += b'\x00'
    lm = struct.pack('>I', len(info)) + info + struct.pack('>I', 0)
    body.write(struct.pack('>I', len(lm)) + lm)
    body.write(struct.pack('>H', 0))
    for p in planes:
        body.write(b''.join(struct.pack('>f', v) for v in p))
    with open(os.path.join(OUT, 'rgb32_float.psd'), 'wb') as f:
        f.write(body.getvalue())

    def png(ps, name):
        to8 = lambda v: 0 if v <= 0 else (255 if v >= 1 else int(v * 255 + 0.5))
        img = Image.new('RGB', (W, H))
        img.putdata([tuple(to8(p[i]) for p in ps) for i in range(W * H)])
        img.save(os.path.join(OUT, name))

    png(planes, 'rgb32_float.merged.png')
    png(lplanes, 'rgb32_float.layer1.png')


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    psd_tools_fixtures()
    imagemagick_fixtures()
    float_fixture()
    gimp_fixtures()
