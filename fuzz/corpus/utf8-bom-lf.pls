[playlist]
File1=/music/café.mp3
File2=/music/b.ogg
NumberOfEntries= 2 
