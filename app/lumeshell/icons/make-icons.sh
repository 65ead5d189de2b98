#!/ usr / bin / env bash
#Draws the toolbar 's fallback icons (used where the desktop' s icon theme has
#none) with ImageMagick; run again after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")"
draw() {  # name, drawing commands
  convert -size 24x24 xc:none -stroke '#2e3436' -strokewidth 1.5 "${@:2}" "$1.png"
}
draw document-open -fill '#edd400' -draw 'polygon 2,7 9,7 11,9 22,9 22,20 2,20' -fill '#fce94f' -draw 'polygon 5,12 23,12 20,20 2,20'
draw document-save-as -fill '#729fcf' -draw 'roundrectangle 3,3 21,21 2,2' -fill white -draw 'rectangle 7,4 17,10' -fill '#2e3436' -draw 'rectangle 7,15 17,20'
draw edit-undo -fill none -strokewidth 2.5 -draw 'arc 6,7 20,19 180,90' -fill '#2e3436' -draw 'polygon 2,13 10,13 6,7'
draw edit-cut -fill none -strokewidth 2 -draw 'rectangle 5,5 19,19' -stroke '#cc0000' -draw 'line 2,5 22,5' -draw 'line 5,2 5,22'
draw insert-text -fill '#2e3436' -stroke none -font DejaVu-Sans-Bold -pointsize 20 -gravity center -draw "text 0,0 'A'"
draw color-select -fill '#ef2929' -draw 'circle 9,9 9,3' -fill '#8ae234' -draw 'circle 15,9 15,3' -fill '#729fcf' -draw 'circle 12,15 12,9'
draw zoom-out -fill none -strokewidth 2 -draw 'rectangle 2,2 21,21' -fill '#729fcf' -draw 'rectangle 8,8 15,15' -fill none -draw 'line 3,3 8,8' -draw 'line 20,20 15,15'
draw mail-send -fill '#fcaf3e' -draw 'polygon 2,12 22,3 16,21 11,14' -draw 'line 11,14 22,3'
draw help-about -fill '#3465a4' -draw 'circle 12,12 12,2' -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 15 -gravity center -draw "text 0,1 'i'"
convert -size 48x48 xc:none -fill '#3465a4' -draw 'roundrectangle 2,8 46,40 4,4' -fill '#fce94f' -draw 'circle 24,24 24,14' -fill white -draw 'polygon 30,40 46,26 46,40' lumecast.png
