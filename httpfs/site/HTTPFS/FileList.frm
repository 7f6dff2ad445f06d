<html lang="ko">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=euc-kr">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Sonarix HttpFS - <?=$HttpTitle?></title>
<style>
body { font-family: sans-serif; font-size: 10pt; background: #f4f6fa; margin: 12px; }
h1 { font-size: 13pt; margin: 4px 0 10px 0; overflow-wrap: anywhere; }
a { color: #1a4fb4; text-decoration: none; }
a:hover { text-decoration: underline; }
a.big { font-size: 11pt; margin-right: 12px; }
button.play { border: 1px solid #b8c4da; background: #ffffff; border-radius: 3px; cursor: pointer; padding: 0 5px; }
audio { display: block; width: 100%; max-width: 480px; margin: 4px 0 8px 0; }
.list { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; background: #ffffff; }
th { background: #dfe6f3; text-align: left; padding: 4px 6px; font-weight: normal; white-space: nowrap; }
td { padding: 3px 6px; border-top: 1px solid #e8ecf3; vertical-align: middle; word-break: keep-all;
     overflow-wrap: anywhere; }
td.size { text-align: right; white-space: nowrap; }
td.time { white-space: nowrap; color: #555555; }
.unit { color: #777777; font-size: 9pt; }
img { vertical-align: middle; border: 0; }
.tail { margin-top: 8px; color: #555555; }
@media (max-width: 600px) {
  body { margin: 6px; }
  th, td { padding: 3px 4px; }
  .time, .album { display: none; }
  .unit { display: block; }
}
</style>
</head>
<body>
<h1>위치: <?=$CurrPath?></h1>
<p><?=$UpPath?> <?=$ListenAll?></p>
<audio id=player controls preload=none></audio>
<div class=list>
<table>
<tr><th><a href="<?=$SortName?>">이름</a></th><th><a href="<?=$SortSize?>">크기</a></th><th class=time><a href="<?=$SortTime?>">시간</a></th>
<th><a href="<?=$SortArtist?>">가수</a></th><th><a href="<?=$SortTitle?>">곡명</a></th><th class=album><a href="<?=$SortAlbum?>">앨범</a></th></tr>
<repeat>
<tr><td><?=$FileName?></td><td class=size><?=$FileSize?> <span class=unit><?=$FileSizeUnit?></span></td><td class=time><?=$FileTime?></td>
<td><?=$Artist?></td><td><?=$SongSubj?></td><td class=album><?=$AlbumTitle?></td></tr>
</repeat>
</table>
</div>
<p class=tail><?=$DirInfo?><br><?=$Version?></p>
<script>
// A row's play button plays its song in the page's own player.
document.addEventListener("click", function (e) {
  var button = e.target.closest("button.play");
  if (!button) return;
  var player = document.getElementById("player");
  player.src = button.getAttribute("data-src");
  player.play();
});
</script>
</body>
</html>
